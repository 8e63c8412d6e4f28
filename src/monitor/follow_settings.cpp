/*
 * Reads follow mode's words into FollowSettings in two passes over the same words. The first pass
 * only looks for the scan option and loads the mail config file into the text fields; the second
 * handles every option in order, copying text values over the file's, checking numbers and the
 * state path, and stops at the first error after printing why. A last check requires the program's
 * first word to be absolute and the command line to fit the word limit. checkMailSettings
 * separately checks the three mail fields, the server's host and port, and line breaks.
 */
#include "monitor/follow_settings.h"

#include <cstring>

#include "frontend/number_lists.h"
#include "frontend/output.h"
#include "monitor/mail_client.h"
#include "monitor/mail_message.h"
#include "monitor/program_words.h"
#include "platform/platform.h"

namespace {

// Each row maps a short and a long option word to its FollowOption id; the state option has a long
// form only.
const OptionEntry kFollowOptions[] = {
    {"-ma", "--mail-address", kFollowMailAddress, "Sets the mail address to notify when a failure occurs."},
    {"-ms", "--mail-server", kFollowMailServer, "Sets the mail server to send mail through."},
    {"-fu", "--from-user", kFollowFromUser, "Sets the user mail will come from."},
    {"-sl", "--syslog", kFollowSyslog, "Logs critical/error events to system log."},
    {"-p", "--program", kFollowProgram, "Program to execute when an event occurs."},
    {"-d", "--delay", kFollowDelay, "Number of seconds to wait between polls."},
    {"-sn", "--sequence", kFollowSequence, "Starting message sequence number."},
    {"-s", "--scan", kFollowScan, "Use /etc/vezer.conf for MAILADDR and PROGRAM on events."},
    {"-tm", "--test-mail", kFollowTestMail, "Send test mail."},
    {"-l", "--language", kFollowLanguage, "Language locale to use for display."},
    {nullptr, "--state", kFollowState, "Keeps the last event handled in a file and continues after it."},
};

// The id that lookupOption gives for a word not in the table; it differs from every FollowOption
// value.
constexpr std::int32_t kFollowNotFound = 28;

// Any id other than the three mail ids maps to program, so only ids that have a row in
// kTextOptions are passed here.
char* fieldOf(MailConfigValues& values, std::int32_t id) {
    switch (id) {
        case kFollowMailAddress:
            return values.mailAddress;
        case kFollowMailServer:
            return values.mailServer;
        case kFollowFromUser:
            return values.fromUser;
        default:
            return values.program;
    }
}

struct TextOptionRule {
    std::int32_t id;
    const char* missing;
    const char* name;  // for the too-long and line-break messages
};

constexpr TextOptionRule kTextOptions[] = {
    {kFollowMailAddress, "missing mail address\n", "mail address"},
    {kFollowMailServer, "missing mail server\n", "mail server"},
    {kFollowFromUser, "missing from user argument\n", "from user"},
    {kFollowProgram, "missing application name\n", "program"},
};

// Returns nullptr for options that do not take text, which then go on to the switch.
const TextOptionRule* textRule(std::int32_t id) {
    for (const TextOptionRule& rule : kTextOptions)
        if (rule.id == id) return &rule;
    return nullptr;
}

// The program's first word must name the file absolutely: it is started without a path search.
bool programIsUsable(const char* program) {
    ProgramWords words;
    const bool fits = splitProgramWords(program, &words);
    // An empty program has no words and is accepted: no program is run.
    if (words.count == 0) return true;
    // The path is checked before the word count, so a relative program gets that message even when
    // it also has too many words.
    if (!platform::pathIsAbsolute(words.words[0])) {
        print("program <%s> must be given with an absolute path\n", words.words[0]);
        return false;
    }
    if (!fits) {
        print("program command line has more than %d words\n", static_cast<int>(kProgramMaxWords));
        return false;
    }
    return true;
}

}  // namespace

const OptionTable kFollowOptionTable = makeOptionTable(kFollowOptions, kFollowNotFound);

int parseFollowSettings(std::int32_t count, const char* const* words, const char* configPath,
                        FollowSettings* settings) {
    // First pass: mark what is there and read the file, so that values given on the line win over it.
    for (std::int32_t i = 0; i < count; ++i) {
        // The scan flag makes the file read once even when the word comes again.
        if (lookupOption(kFollowOptionTable, words[i]) == kFollowScan && !settings->scan) {
            settings->scan = true;
            const MailConfigRead read = configPath == nullptr
                                            ? MailConfigRead::kNotFound
                                            : readMailConfigFile(configPath, &settings->text);
            // A line that is too long ends the parse with 0 and no message here.
            if (read == MailConfigRead::kLineTooLong) return 0;
            if (read == MailConfigRead::kNotFound) {
                // The file name is printed only when no path was found; a path that could not be
                // opened gets just the scan error line.
                if (configPath == nullptr) print("config file %s not found\n", kMailConfigFileName);
                print("--scan error, can't open mail config file\n");
                return 0;
            }
        }
    }

    // Cleared so that words already looked up in the first pass do not count as repeats.
    clearSeenOptions();
    for (std::int32_t i = 0; i < count; ++i) {
        const char* word = words[i];
        const std::int32_t id = lookupOption(kFollowOptionTable, word);
        if (id == kDuplicateOption) return 0;
        if (id == kFollowNotFound) {
            print("unknown option <%s>\n", word);
            return 0;
        }
        // Each option that takes a value uses the next word and skips it; at the last word there
        // is none.
        const char* value = i + 1 < count ? words[i + 1] : nullptr;
        if (const TextOptionRule* rule = textRule(id)) {
            if (value == nullptr) {
                print("%s", rule->missing);
                return 0;
            }
            // A value of kSettingCapacity - 1 characters fits with its terminator; one character
            // more is refused.
            if (std::strlen(value) >= kSettingCapacity) {
                print("%s longer than %d characters <%s>\n", rule->name,
                      static_cast<int>(kSettingCapacity - 1), value);
                return 0;
            }
            // Overwrites what the scan file put there, so the command line wins.
            std::strcpy(fieldOf(settings->text, id), value);
            ++i;
            continue;
        }
        switch (id) {
            case kFollowDelay: {
                if (value == nullptr) {
                    print("missing delay time\n");
                    return 0;
                }
                long long delay = 0;
                // Example: "30" sets 30 seconds; "0" fails the range check.
                if (!isDigitWord(value, 3) || !beginsWithNumber(value, &delay) || delay < 1 || delay > 999) {
                    print("delay must be from 1 to 999 seconds\n");
                    return 0;
                }
                settings->delay = static_cast<int>(delay);
                ++i;
                break;
            }
            case kFollowSequence:
                // Every failure to read the number gets this same message.
                if (!readLeadingUnsigned(value, &settings->startSequence)) {
                    print("missing starting message sequence number\n");
                    return 0;
                }
                ++i;
                break;
            case kFollowLanguage: {
                long long language = 0;
                if (value == nullptr || !beginsWithNumber(value, &language)) {
                    print("missing language index\n");
                    return 0;
                }
                // Example: 12 is accepted, 13 refused.
                if (language < 0 || language > kFollowMaxLanguage) {
                    print("language index must be from 0 to %d\n", kFollowMaxLanguage);
                    return 0;
                }
                settings->language = static_cast<int>(language);
                ++i;
                break;
            }
            case kFollowState:
                // An empty name is refused, since an empty stateFile means no state file.
                if (value == nullptr || value[0] == '\0') {
                    print("missing state file name\n");
                    return 0;
                }
                if (std::strlen(value) >= kStatePathCapacity) {
                    print("state file name longer than %d characters <%s>\n",
                          static_cast<int>(kStatePathCapacity - 1), value);
                    return 0;
                }
                std::strcpy(settings->stateFile, value);
                ++i;
                break;
            // Flags take no value, so i is not moved on.
            case kFollowTestMail:
                settings->testMail = true;
                break;
            case kFollowSyslog:
                settings->systemLog = true;
                break;
            default:  // the scan option: the file was read in the first pass
                break;
        }
    }
    // Checked after all words, so a program from the scan file is held to the same rule.
    return programIsUsable(settings->text.program) ? 1 : 0;
}

int checkMailSettings(const char* mailAddress, const char* mailServer, const char* fromUser) {
    if (mailAddress[0] == '\0') {
        print("missing mail address\n");
        return 0;
    }
    if (mailServer[0] == '\0') {
        print("missing mail server\n");
        return 0;
    }
    if (fromUser[0] == '\0') {
        print("no --from-user specified\n");
        return 0;
    }
    char host[kSettingCapacity];
    std::uint16_t port = 0;
    // A server without ":port" gets port 25; the host part is copied into host.
    if (!parseMailServer(mailServer, host, sizeof host, 25, &port)) {
        print("mail server must be a host name or address, with :port (1-65535) when not 25 <%s>\n",
              mailServer);
        return 0;
    }
    const char* const fields[] = {mailAddress, mailServer, fromUser};
    const char* const names[] = {"mail address", "mail server", "from user"};
    // Checked after the server is parsed, so a server with both faults gets the server message.
    for (int i = 0; i < 3; ++i) {
        if (hasLineBreak(fields[i])) {
            print("%s must not contain a line break\n", names[i]);
            return 0;
        }
    }
    return 1;
}
