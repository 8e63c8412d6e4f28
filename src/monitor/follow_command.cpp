#include "monitor/follow_command.h"

#include <cstdio>
#include <string>

#include "frontend/metrics_report.h"
#include "frontend/output.h"
#include "monitor/event_actions.h"
#include "monitor/follow_settings.h"
#include "monitor/mail_client.h"
#include "monitor/mail_message.h"
#include "monitor/severity.h"
#include "monitor/user_messages.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t kMailBodyLimit = 32768;
constexpr int kSeverityIndexCritical = 3;
constexpr int kSeverityIndexFatal = 4;
// Room for the UTF-8 form of the longest rendered text (254 characters of up to three bytes).
constexpr std::size_t kEventTextCapacity = 1024;


std::string mailSubject() {
    char name[256] = {};
    // Without a computer name the subject still says what the mail is.
    (void)platform::computerName(name, sizeof name);
    return std::string(name) + " - kxadm Event Message";
}

void printSettings(const FollowSettings& settings) {
    if (settings.text.program[0] != '\0') print("PROGRAM:    %s\n", settings.text.program);
    if (settings.text.mailAddress[0] != '\0') print("MAILADDR:   %s\n", settings.text.mailAddress);
    if (settings.text.mailServer[0] != '\0') print("MAILSERVER: %s\n", settings.text.mailServer);
    if (settings.text.fromUser[0] != '\0') print("FROMUSER:   %s\n", settings.text.fromUser);
}

class Monitor {
  public:
    Monitor(const FollowSettings& settings, const SelectedGroupList& groups)
        : settings_(settings), groups_(groups), subject_(settings.mailOn() ? mailSubject() : std::string()) {
        for (std::uint32_t& sequence : sequences_) sequence = settings.startSequence;
    }

    // Polls until a key is pressed.
    int run() {
        for (;;) {
            for (int i = 0; i < groups_.count; ++i) pollGroup(i);
            if (!mailBody_.empty()) sendBody();
            writeFollowMetrics(groups_);  // "--metrics": the file, once per poll cycle
            if (sleepUnlessKey()) return 1;
        }
    }

  private:
    void pollGroup(int position) {
        const int index = groups_.discoveredIndexes[position];
        EventRecord record;
        record.Sequence = sequences_[index];
        static char text[kEventTextCapacity + 2];
        while (ReadEventRecord(groups_.records[position], &record, text, kEventTextCapacity,
                               static_cast<std::uint32_t>(settings_.language)) == EventRead::kRecord) {
            sequences_[index] = record.Sequence;
            handleEvent(index, record, text);
        }
        // A parse error or no event: the sequence number has still moved past what was read.
        sequences_[index] = record.Sequence;
    }

    void handleEvent(int index, const EventRecord& record, const char* text) {
        const bool severalGroups = groups_.discoveredCount > 1;
        if (settings_.consoleEventsOn()) {
            if (severalGroups) print("Controller Group:%02d ", index);
            print("%10u: Event[%04d] Priority[%-13s] %s\n", record.Sequence - 1,
                  static_cast<int>(record.MessageId), SeverityName(record.Severity), text);
        }
        if (record.Severity != kSeverityIndexCritical && record.Severity != kSeverityIndexFatal) return;
        if (settings_.text.program[0] != '\0')
            (void)runEventProgram(settings_.text.program);  // it prints its own failure
        if (settings_.systemLog &&
            writeSystemEventLog(record.MessageId, record.Arguments) != SystemLogResult::kWritten &&
            settings_.consoleEventsOn())
            print("Error writing System Event Log\n");
        if (settings_.mailOn()) addBodyLine(index, text);
    }

    void addBodyLine(int index, const char* text) {
        std::string line = mailBodyTimeStamp(platform::localTimeNow());
        if (groups_.discoveredCount > 1) {
            char group[16];
            std::snprintf(group, sizeof group, " CG:%02d ", index);
            line += group;
        }
        line += text;
        line += '\n';
        if (mailBody_.size() + line.size() >= kMailBodyLimit) sendBody();
        mailBody_ += line;
    }

    void sendBody() {
        const MailResult result = sendMail(settings_.text.mailAddress, settings_.text.fromUser,
                                           settings_.text.mailServer, subject_.c_str(), mailBody_);
        if (result != kMailSent) mailErrorMessage(result);
        mailBody_.clear();
    }

    // Sleeps for the delay; true when a key was pressed meanwhile.
    bool sleepUnlessKey() {
        return platform::consoleWaitForKey(static_cast<std::uint32_t>(settings_.delay) * 1000u);
    }

    const FollowSettings& settings_;
    const SelectedGroupList& groups_;
    std::string subject_;
    std::string mailBody_;
    std::uint32_t sequences_[SelectedGroupList::kCapacity] = {};
};

}  // namespace

int followCommand(const CommandContext& context, std::int32_t count, const char** words) {
    static FollowSettings settings;
    settings = FollowSettings{};
    char configPath[1024] = {};
    const bool havePath = mailConfigPath(configPath, sizeof configPath);
    if (parseFollowSettings(count, words, havePath ? configPath : nullptr, &settings) == 0) return 0;

    printSettings(settings);
    if (settings.mailOn() &&
        checkMailSettings(settings.text.mailAddress, settings.text.mailServer, settings.text.fromUser) == 0)
        return 0;

    if (settings.testMail) {
        const MailResult result =
            sendMail(settings.text.mailAddress, settings.text.fromUser, settings.text.mailServer,
                     mailSubject().c_str(), "Mail test from vezer\n");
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
    if (context.groups == nullptr || context.groups->count == 0) return 0;
    Monitor monitor(settings, *context.groups);
    return monitor.run();
}
