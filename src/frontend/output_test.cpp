/*
 * Tests print against the log file. Each test opens a log in a temporary directory, prints, closes
 * it and compares the captured console text with the file. The file's header holds the current
 * time, so it is matched by a regular expression. The last test checks formatTimeLine's fixed
 * 24-character form, including how it clamps out-of-range fields.
 */
#include "frontend/output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "support/console_capture.h"
#include "frontend/time_line.h"
#include "support/process_runner.h"

namespace {

class OutputTest : public ::testing::Test {
  protected:
    // The output state is process-wide, so a log left open or a suspended copy would leak into the
    // next test.
    void TearDown() override {
        (void)closeLogFile();
        resumeLogCopy();
    }
    std::string console() { return capture_.text(); }

    testsupport::TempDir dir_;
    testsupport::ConsoleCapture capture_;  // the console side of print, to compare with the log file
};

const char* const kWords[] = {"vezer", "-log", "x.txt", "-M", "-qa"};

// The header: command line, time line, empty line, 35 dashes.
std::string headerPattern(const std::string& command) {
    return "Command: " + command +
           "\nTime: (Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ "
           "1-3][0-9] "
           "[0-2][0-9]:[0-5][0-9]:[0-5][0-9] [0-9]{4}\n\n-{35}\n";
}

TEST_F(OutputTest, ConsoleAndLogFileGetIdenticalText) {
    const std::string log = dir_.file("x.txt");
    ASSERT_TRUE(openLogFile(log.c_str(), true, 5, kWords));
    print("disk %d of %s\n", 3, "Core1");
    print("%s", std::string(3000, 'x').c_str());  // longer than the routine's stack buffer
    EXPECT_TRUE(closeLogFile());

    const std::string expected = "disk 3 of Core1\n" + std::string(3000, 'x');
    EXPECT_EQ(expected, console());
    const std::string written = testsupport::readFile(log);
    // The file must be exactly the header plus the console text, so the log copy adds and loses
    // nothing, also on the long-text path.
    EXPECT_TRUE(std::regex_match(written, std::regex(headerPattern("vezer -log x.txt -M -qa") + expected)))
        << written;
}

TEST_F(OutputTest, ControlBytesOtherThanLineEndsAndTabsReachNeitherConsoleNorLog) {
    const std::string log = dir_.file("x.txt");
    ASSERT_TRUE(openLogFile(log.c_str(), true, 1, kWords));
    // ESC, BEL, BS, DEL and 0x01 each become one '?', while tab, carriage return and line feed
    // pass through, which gives the expected string below.
    print("%s|%s\n", "\x1b]0;t\x07\x1b[2J\x08\x7f\x01", "a\tb\r");
    print("%s", (std::string(2000, 'x') + "\x1b").c_str());  // past the stack buffer
    (void)closeLogFile();
    const std::string expected = "?]0;t??[2J???|a\tb\r\n" + std::string(2000, 'x') + "?";
    EXPECT_EQ(expected, console());
    const std::string written = testsupport::readFile(log);
    EXPECT_EQ(expected, written.substr(written.size() - expected.size()));
}

TEST_F(OutputTest, SuspendedLogCopyKeepsTextOutOfTheFileOnly) {
    const std::string log = dir_.file("x.txt");
    ASSERT_TRUE(openLogFile(log.c_str(), true, 1, kWords));
    print("a\n");
    suspendLogCopy();
    print("b\n");
    resumeLogCopy();
    print("c\n");
    (void)closeLogFile();
    EXPECT_EQ("a\nb\nc\n", console());
    const std::string written = testsupport::readFile(log);
    // The file's last four bytes skip "b\n", which was printed while the copy was suspended.
    EXPECT_EQ("a\nc\n", written.substr(written.size() - 4));
}

TEST_F(OutputTest, FailedLogWriteIsReportedAtCloseAndClearedByTheNextOpen) {
    // /dev/full opens, but every write to it fails for lack of space, the header's included, which
    // sets the write-error flag.
    ASSERT_TRUE(openLogFile("/dev/full", true, 1, kWords));
    print("lost in the log\n");
    EXPECT_EQ("lost in the log\n", console());  // the console still gets the text
    EXPECT_FALSE(closeLogFile());

    const std::string log = dir_.file("x.txt");
    // openLogFile clears the flag, so the earlier failure does not taint this log.
    ASSERT_TRUE(openLogFile(log.c_str(), true, 1, kWords));
    print("fine\n");
    EXPECT_TRUE(closeLogFile());
}

TEST_F(OutputTest, ExistingLogFileIsOverwritten) {
    const std::string log = dir_.file("x.txt");
    testsupport::writeFile(log, std::string(10000, 'o'));
    ASSERT_TRUE(openLogFile(log.c_str(), true, 1, kWords));
    print("new\n");
    (void)closeLogFile();
    const std::string written = testsupport::readFile(log);
    // No run of four 'o's survives, so the old 10000 bytes were truncated, not overwritten in
    // place.
    EXPECT_EQ(std::string::npos, written.find('o' + std::string("ooo")));
    EXPECT_TRUE(std::regex_match(written, std::regex(headerPattern("vezer") + "new\n"))) << written;
}

TEST_F(OutputTest, NameBeginningWithDashOpensNoFile) {
    // A name led by a dash opens nothing, and closing with no file open still reports success.
    EXPECT_TRUE(openLogFile("-M", true, 1, kWords));
    print("console only\n");
    EXPECT_TRUE(closeLogFile());
    EXPECT_EQ("console only\n", console());
}

TEST_F(OutputTest, UnopenableFileIsReportedOnTheConsole) {
    const std::string bad = dir_.file("missing/x.txt");
    EXPECT_FALSE(openLogFile(bad.c_str(), true, 1, kWords));
    // With no log file, the message goes to the console directly, not through print.
    EXPECT_EQ("unable to open log file \"" + bad + "\"\n", console());
}

TEST_F(OutputTest, ExitPrompt) {
    printExitPrompt();
    EXPECT_EQ("hit any key to exit\n", console());
}

TEST(TimeLine, FixedTwentyFourCharacterForm) {
    static const struct {
        platform::LocalTime time;
        const char* text;
    } cases[] = {
        {{1980, 1, 2, 2, 3, 55, 3, 0}, "Wed Jan  2 02:03:55 1980"},
        {{2024, 12, 31, 23, 59, 59, 2, 999}, "Tue Dec 31 23:59:59 2024"},
        {{2000, 13, 0, 24, 60, 61, 7, 0}, "Sat Dec  1 23:59:59 2000"},  // clamped, still 24 characters
        {{-1, 0, 32, -1, -1, -1, -1, 0}, "Sun Jan 31 00:00:00 0000"},   // clamped from below
        {{10000, 12, 9, 9, 9, 9, 6, 0}, "Sat Dec  9 09:09:09 9999"},
    };
    for (const auto& c : cases) {
        char text[kTimeLineLength + 1];
        // Out-of-range fields clamp into range: in the third case month 13, day 0, hour 24, minute
        // 60 and second 61 read as Dec, 1, 23, 59 and 59, and year 10000 reads as 9999.
        formatTimeLine(c.time, text);
        EXPECT_STREQ(c.text, text);
    }
}

}  // namespace
