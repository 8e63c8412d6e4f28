/*
 * Checks runLogOptionStep both ways. With the option present, the option and its file name leave
 * the vector, the freed slots become null, and the log begins with the whole original command
 * line. Without it, count and words stay as they were.
 */
#include "cli/log_option.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/output.h"
#include "support/process_runner.h"

namespace {

TEST(LogOptionStep, RemovesTheOptionAndItsFileName) {
    testsupport::TempDir dir;
    const std::string log = dir.file("out.txt");
    const char* words[82] = {"vezer", "-M", "--log-file", log.c_str(), "-qa"};
    std::int32_t count = 5;
    ASSERT_TRUE(runLogOptionStep(count, words));
    (void)closeLogFile();
    EXPECT_EQ(3, count);
    EXPECT_STREQ("vezer", words[0]);
    EXPECT_STREQ("-M", words[1]);
    EXPECT_STREQ("-qa", words[2]);
    EXPECT_EQ(nullptr, words[3]);
    EXPECT_EQ(nullptr, words[4]);
    // rfind with position 0 returns 0 only when the file starts with that header line.
    EXPECT_EQ(0u, testsupport::readFile(log).rfind("Command: vezer -M --log-file " + log + " -qa\n", 0));
}

TEST(LogOptionStep, WithoutTheOptionNothingChanges) {
    const char* words[82] = {"vezer", "-M", "-qa"};
    std::int32_t count = 3;
    EXPECT_TRUE(runLogOptionStep(count, words));
    EXPECT_EQ(3, count);
    EXPECT_STREQ("-qa", words[2]);
}

}  // namespace
