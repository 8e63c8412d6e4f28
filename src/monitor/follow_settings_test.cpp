/*
 * Runs the follow-mode option parser and the mail-settings check the way a command line would, and
 * compares their results and printed text with expected values. parseWords clears the options seen
 * so far, captures console output around one parseFollowSettings call, and returns the result
 * code, the printed text and the filled settings together. The tests cover defaults, every option,
 * refused input with its exact messages, config-file values that the command line overrides, an
 * over-long config line, and the mail address, server and port rules.
 */
#include "monitor/follow_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/process_runner.h"

namespace {

// One parse's return code, console text and settings; result starts at -1, so a parse that never
// set it matches neither 0 (refused) nor 1 (accepted).
struct Outcome {
    int result = -1;
    std::string printed;
    FollowSettings settings;
};

// The default config path names a folder that the tests expect not to exist, so only the "-s" case
// reads it, and it fails with "config file /nonexistent/vezer.cfg not found".
Outcome parseWords(const std::vector<const char*>& words, const char* configPath = "/nonexistent/vezer.cfg") {
    Outcome outcome;
    testsupport::ConsoleCapture capture;
    clearSeenOptions();
    // The words go in with no program name before them, so an empty list is a count of 0 and
    // yields the defaults checked below.
    outcome.result = parseFollowSettings(static_cast<std::int32_t>(words.size()), words.data(), configPath,
                                         &outcome.settings);
    outcome.printed = capture.text();
    return outcome;
}

TEST(FollowSettings, DefaultsAndEveryValue) {
    const Outcome plain = parseWords({});
    EXPECT_EQ(plain.result, 1);
    EXPECT_EQ(plain.settings.delay, 10);
    EXPECT_EQ(plain.settings.startSequence, 0u);
    // With no mail options, events go to the console; once an address and server are given, mailOn
    // is true and console events are off.
    EXPECT_TRUE(plain.settings.consoleEventsOn());
    EXPECT_FALSE(plain.settings.mailOn());

    const Outcome all =
        parseWords({"-ma", "a@example.com", "--mail-server", "127.0.0.1", "-fu", "r@example.com", "-p",
                    "/bin/true x", "-d", "5", "-sn", "4000000000", "-l", "12", "-sl", "-tm", "--state",
                    "/var/lib/vezer/follow.state"});
    EXPECT_EQ(all.result, 1) << all.printed;
    EXPECT_STREQ(all.settings.text.mailAddress, "a@example.com");
    EXPECT_STREQ(all.settings.text.mailServer, "127.0.0.1");
    EXPECT_STREQ(all.settings.text.fromUser, "r@example.com");
    EXPECT_STREQ(all.settings.text.program, "/bin/true x");
    EXPECT_EQ(all.settings.delay, 5);
    // 4000000000 is above the signed 32-bit range but below 4294967295, so the sequence number
    // must be held unsigned to come back unchanged.
    EXPECT_EQ(all.settings.startSequence, 4000000000u);
    EXPECT_EQ(all.settings.language, 12);
    EXPECT_TRUE(all.settings.systemLog);
    EXPECT_TRUE(all.settings.testMail);
    EXPECT_STREQ(all.settings.stateFile, "/var/lib/vezer/follow.state");
    // Without --state the state file name stays empty.
    EXPECT_STREQ(plain.settings.stateFile, "");
    EXPECT_TRUE(all.settings.mailOn());
    EXPECT_FALSE(all.settings.consoleEventsOn());
}

// Each refused line prints a message and returns 0. "-d 0010" is refused although its value, 10,
// is in range, because of the leading zeros. "-l x" and "-sn -3" count as missing rather than out
// of range. "/bin/x 1 2 3 4 5 6 7" has eight words, one more than allowed. Double quotes keep "my
// tools/notify" as one path, which is refused only for being relative.
TEST(FollowSettings, RefusedWordsGiveTheirMessages) {
    static const struct {
        std::vector<const char*> words;
        const char* printed;
    } cases[] = {
        {{"-d", "0"}, "delay must be from 1 to 999 seconds\n"},
        {{"-d", "1000"}, "delay must be from 1 to 999 seconds\n"},
        {{"-d", "1x"}, "delay must be from 1 to 999 seconds\n"},
        {{"-d", "0010"}, "delay must be from 1 to 999 seconds\n"},
        {{"-d"}, "missing delay time\n"},
        {{"-l", "13"}, "language index must be from 0 to 12\n"},
        {{"-l", "-1"}, "language index must be from 0 to 12\n"},
        {{"-l", "x"}, "missing language index\n"},
        {{"-sn"}, "missing starting message sequence number\n"},
        {{"-sn", "-3"}, "missing starting message sequence number\n"},
        {{"-ma"}, "missing mail address\n"},
        {{"-ms"}, "missing mail server\n"},
        {{"-fu"}, "missing from user argument\n"},
        {{"-p"}, "missing application name\n"},
        {{"-x"}, "unknown option <-x>\n"},
        {{"-sl", "--syslog"}, "duplicate argument <--syslog>\nduplicate argument <--syslog>\n"},
        {{"-p", "notify.exe"}, "program <notify.exe> must be given with an absolute path\n"},
        {{"-p", "/bin/x 1 2 3 4 5 6 7"}, "program command line has more than 7 words\n"},
        {{"-p", "\"my tools/notify\" x"}, "program <my tools/notify> must be given with an absolute path\n"},
        {{"--state"}, "missing state file name\n"},
        {{"--state", ""}, "missing state file name\n"},
        {{"-s"}, "config file /nonexistent/vezer.cfg not found\n--scan error, can't open mail config file\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = parseWords(c.words);
        EXPECT_EQ(outcome.result, 0) << c.words[0];
        EXPECT_EQ(outcome.printed, c.printed) << c.words[0];
    }
    // 1 and 999 are the two ends of the delay range, and 5 lies between them; each is accepted.
    for (const char* delay : {"999", "5", "1"}) EXPECT_EQ(parseWords({"-d", delay}).result, 1) << delay;
    // A quoted absolute path that contains a blank, followed by one more word, is accepted.
    EXPECT_EQ(parseWords({"-p", "\"/opt/my tools/notify\" --now"}).result, 1);
}

TEST(FollowSettings, CommandLineValuesWinOverTheFile) {
    // The config file gives address, server and program; the command line gives only the server.
    testsupport::TempDir dir;
    const std::string path = dir.file("vezer.cfg");
    testsupport::writeFile(path, "MAILADDR file@example.com\nMAILSERVER 10.0.0.1\nPROGRAM /usr/bin/logger\n");
    const Outcome outcome = parseWords({"-ms", "127.0.0.1", "--scan"}, path.c_str());
    EXPECT_EQ(outcome.result, 1) << outcome.printed;
    EXPECT_STREQ(outcome.settings.text.mailAddress, "file@example.com");
    EXPECT_STREQ(outcome.settings.text.mailServer, "127.0.0.1");
    EXPECT_STREQ(outcome.settings.text.program, "/usr/bin/logger");
}

// A 131-character address that lost its domain would be mailed as it stands: the line is refused.
TEST(FollowSettings, AnOverLongConfigLineStopsFollowMode) {
    testsupport::TempDir dir;
    const std::string path = dir.file("vezer.cfg");
    // The MAILADDR value is 120 + 12 = 132 characters, so with "MAILADDR " the second line is 141
    // characters, above the 131 limit.
    testsupport::writeFile(path,
                           "MAILSERVER 127.0.0.1\nMAILADDR " + std::string(120, 'a') + "@example.com\n");
    const Outcome outcome = parseWords({"--scan"}, path.c_str());
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.printed, "config file " + path + " line 2 is longer than 131 characters\n");
}

TEST(FollowSettings, MailSettingsMustBeCompleteAndOnOneLine) {
    // Every bad-port message is this text followed by " <server>\n", so the expected text is built
    // in the loop below.
    static const char kBadPort[] = "mail server must be a host name or address, with :port (1-65535) when not 25";
    static const struct {
        const char* address;
        const char* server;
        const char* from;
        int result;
        const char* printed;
    } cases[] = {
        {"", "s", "f", 0, "missing mail address\n"},
        {"a", "", "f", 0, "missing mail server\n"},
        {"a", "s", "", 0, "no --from-user specified\n"},
        {"a\r\nRCPT TO:<x@y>", "s", "f", 0, "mail address must not contain a line break\n"},
        {"a", "s\n", "f", 0, "mail server must not contain a line break\n"},
        {"a", "s", "f\rX", 0, "from user must not contain a line break\n"},
        {"a", "s", "f", 1, ""},
        {"a", "mail.example.com:2525", "f", 1, ""},
        {"a", "127.0.0.1:65535", "f", 1, ""},
        {"a", "s:0", "f", 0, kBadPort},
        {"a", "s:65536", "f", 0, kBadPort},
        {"a", "s:", "f", 0, kBadPort},
        {"a", ":25", "f", 0, kBadPort},
    };
    for (const auto& c : cases) {
        testsupport::ConsoleCapture capture;
        EXPECT_EQ(checkMailSettings(c.address, c.server, c.from), c.result) << c.server;
        // The pointer comparison picks exactly the rows that store kBadPort itself. For "s:65536"
        // the expected text is then the message plus " <s:65536>\n". Ports 2525 and 65535 pass,
        // while 0, 65536, an empty port or an empty host are refused.
        const std::string printed = c.printed == kBadPort ? std::string(kBadPort) + " <" + c.server + ">\n"
                                                          : std::string(c.printed);
        EXPECT_EQ(capture.text(), printed);
    }
}

}  // namespace
