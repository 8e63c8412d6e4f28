// Follow mode's settings and the reading of its command line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frontend/option_table.h"
#include "monitor/mail_config.h"

inline constexpr int kFollowDefaultDelay = 10;
inline constexpr int kFollowMaxLanguage = 12;

enum FollowOption : std::int32_t {
    kFollowMailAddress = 1,
    kFollowMailServer = 2,
    kFollowProgram = 3,
    kFollowDelay = 4,
    kFollowScan = 5,
    kFollowTestMail = 6,
    kFollowFromUser = 7,
    kFollowSequence = 8,
    kFollowSyslog = 9,
    kFollowLanguage = 10,
    kFollowState = 11,
};

// Room for the "--state" file's path, terminator included.
inline constexpr std::size_t kStatePathCapacity = 1024;

extern const OptionTable kFollowOptionTable;

struct FollowSettings {
    MailConfigValues text;  // mail address, mail server, program, from user
    int delay = kFollowDefaultDelay;
    std::uint32_t startSequence = 0;
    int language = 0;
    bool testMail = false;
    bool systemLog = false;
    bool scan = false;
    char stateFile[kStatePathCapacity] = {};  // empty: no state file

    bool mailOn() const {
        return text.mailAddress[0] != '\0' || text.mailServer[0] != '\0' || text.fromUser[0] != '\0';
    }
    bool consoleEventsOn() const { return text.program[0] == '\0' && !mailOn(); }
};

// Reads the words after "-F" into settings (the "--scan" file from configPath). Returns 1, or 0 after
// printing why the words are wrong. Clears the seen-option set between its two passes.
[[nodiscard]] int parseFollowSettings(std::int32_t count, const char* const* words, const char* configPath,
                                      FollowSettings* settings);

// "missing mail address\n", "missing mail server\n" or "no --from-user specified\n" and 0 when one of
// the three is empty; a message and 0 for a server whose ":port" is not 1-65535 or for a line break in
// any of them; otherwise 1.
[[nodiscard]] int checkMailSettings(const char* mailAddress, const char* mailServer, const char* fromUser);
