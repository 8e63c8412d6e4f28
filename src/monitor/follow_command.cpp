/*
 * Runs follow mode from the words after its command word: they are read into settings, echoed, and
 * checked for mail before anything is sent or polled. With the test-mail flag one mail goes out
 * and the command ends there; otherwise the delay, start sequence and language are printed and,
 * when the context has at least one selected group, the poll loop takes over until it returns.
 */
#include "monitor/follow_command.h"

#include "frontend/output.h"
#include "monitor/follow_loop.h"
#include "monitor/follow_mail.h"
#include "monitor/follow_settings.h"
#include "monitor/mail_client.h"

namespace {

void printSettings(const FollowSettings& settings) {
    if (settings.text.program[0] != '\0') print("PROGRAM:    %s\n", settings.text.program);
    if (settings.text.mailAddress[0] != '\0') print("MAILADDR:   %s\n", settings.text.mailAddress);
    if (settings.text.mailServer[0] != '\0') print("MAILSERVER: %s\n", settings.text.mailServer);
    if (settings.text.fromUser[0] != '\0') print("FROMUSER:   %s\n", settings.text.fromUser);
}

}  // namespace

int followCommand(const CommandContext& context, std::int32_t count, const char** words) {
    static FollowSettings settings;
    // The object is static, so each call starts it from the defaults again rather than keep the
    // previous call's values.
    settings = FollowSettings{};
    char configPath[1024] = {};
    // Without a config path, a scan option among the words makes parseFollowSettings fail with its
    // not-found messages.
    const bool havePath = mailConfigPath(configPath, sizeof configPath);
    if (parseFollowSettings(count, words, havePath ? configPath : nullptr, &settings) == 0) return 0;

    printSettings(settings);
    // Only checked when one of the three mail fields is set, so an address given without a server
    // or from-user fails here.
    if (settings.mailOn() &&
        checkMailSettings(settings.text.mailAddress, settings.text.mailServer, settings.text.fromUser) == 0)
        return 0;

    if (settings.testMail) {
        const MailResult result = sendMail(settings.text.mailAddress, settings.text.fromUser,
                                           settings.text.mailServer, followMailSubject().c_str(),
                                           "Mail test from vezer\n");
        if (result == kMailSent) {
            print("test message sent\n");
        } else {
            print("Error sending test mail\n");
            mailErrorMessage(result);
        }
        // A mail that did not go is a failure of the command, whatever its result code.
        return result == kMailSent ? 1 : 0;
    }

    print("delay_time: %d, seqnum: %u, language_index: %d\n", settings.delay, settings.startSequence,
          settings.language);
    // With no group to poll the command ends with 0 after the settings line.
    if (context.groups == nullptr || context.groups->count == 0) return 0;
    return runFollowLoop(settings, *context.groups);
}
