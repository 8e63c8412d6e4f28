#include "monitor/mail_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/console_capture.h"

namespace {

MailConfigValues parsed(const std::string& text, const char* fromUser = "") {
    MailConfigValues values;
    std::strcpy(values.mailAddress, "old@example.com");
    std::strcpy(values.program, "/old/program");
    std::strcpy(values.fromUser, fromUser);
    parseMailConfigText(text.data(), text.size(), &values);
    return values;
}

TEST(MailConfig, ReadsTheFourKeys) {
    const MailConfigValues v = parsed(
        "MAILADDR admin@example.com\r\nMAILSERVER 127.0.0.1\n  PROGRAM   /usr/bin/notify extra words\n"
        "FROMUSER raid@example.com\nOTHER x\nmailaddr lower@example.com\nLONELY\n\n");
    EXPECT_STREQ(v.mailAddress, "admin@example.com");
    EXPECT_STREQ(v.mailServer, "127.0.0.1");
    EXPECT_STREQ(v.program, "/usr/bin/notify");  // one word only
    EXPECT_STREQ(v.fromUser, "raid@example.com");
}

TEST(MailConfig, ClearsAddressServerAndProgramButNotFromUser) {
    const MailConfigValues v = parsed("", "kept@example.com");
    EXPECT_STREQ(v.mailAddress, "");
    EXPECT_STREQ(v.program, "");
    EXPECT_STREQ(v.fromUser, "kept@example.com");
}

TEST(MailConfig, OnlyTheFirst131CharactersOfALineCount) {
    const std::string key = "MAILADDR ";
    const std::string value(200, 'a');
    const MailConfigValues v = parsed(key + value + "\nMAILSERVER s\n");
    EXPECT_EQ(std::strlen(v.mailAddress), 131 - key.size());
    EXPECT_STREQ(v.mailServer, "s");
}

TEST(MailConfig, MissingFileIsReported) {
    testsupport::ConsoleCapture capture;
    MailConfigValues values;
    EXPECT_EQ(readMailConfigFile("/nonexistent/dir/vezer.cfg", &values), 0);
    EXPECT_EQ(capture.text(), "config file /nonexistent/dir/vezer.cfg not found\n");
}

TEST(MailConfig, PathIsBesideTheExecutable) {
    char path[1024] = {};
    ASSERT_TRUE(mailConfigPath(path, sizeof path));
    const std::string text = path;
    EXPECT_EQ(text.rfind('/'), text.size() - std::strlen("vezer.cfg") - 1);
    EXPECT_EQ(text.substr(text.rfind('/') + 1), "vezer.cfg");
    EXPECT_EQ(text[0], '/');
    EXPECT_FALSE(mailConfigPath(path, 4));
}

}  // namespace
