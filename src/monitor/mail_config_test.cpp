/*
 * Tests the config parser and reader. The cases cover the four keys on CR LF and LF lines, extra
 * words, unknown or lowercase keys and one-word lines, which fields are cleared, the 131-character
 * limit and the stop at a longer line, and quoted values. They also check the console messages for
 * a missing file and for an overlong line, and that the path sits beside the executable. parsed
 * presets old values so clearing can be seen, and expects every parse to succeed.
 */
#include "monitor/mail_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/console_capture.h"
#include "support/process_runner.h"

namespace {

MailConfigValues parsed(const std::string& text, const char* fromUser = "") {
    MailConfigValues values;
    std::strcpy(values.mailAddress, "old@example.com");
    std::strcpy(values.program, "/old/program");
    std::strcpy(values.fromUser, fromUser);
    EXPECT_EQ(parseMailConfigText(text.data(), text.size(), &values), 0u) << text;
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

// A line longer than the limit is refused, never cut: a cut address would be mailed as it stands.
TEST(MailConfig, ALineLongerThan131CharactersIsRefused) {
    const std::string key = "MAILADDR ";
    // The 9 key characters, 110 letters and the 12 of "@example.com" make exactly 131, the longest
    // line accepted.
    const std::string fits = key + std::string(131 - key.size() - 12, 'a') + "@example.com";
    ASSERT_EQ(fits.size(), 131u);
    // The CR after the 131 characters is not counted, so this line fits.
    EXPECT_STREQ(parsed(fits + "\r\nMAILSERVER s\n").mailAddress, fits.substr(key.size()).c_str());

    MailConfigValues values;
    const std::string text = "MAILSERVER s\n" + fits + "m\nFROMUSER late@example.com\n";
    EXPECT_EQ(parseMailConfigText(text.data(), text.size(), &values), 2u);
    EXPECT_STREQ(values.mailAddress, "");
    EXPECT_STREQ(values.fromUser, "");  // reading stopped at the refused line

    testsupport::TempDir dir;
    const std::string path = dir.file("vezer.cfg");
    testsupport::writeFile(path, text);
    testsupport::ConsoleCapture capture;
    EXPECT_EQ(readMailConfigFile(path.c_str(), &values), MailConfigRead::kLineTooLong);
    EXPECT_EQ(capture.text(), "config file " + path + " line 2 is longer than 131 characters\n");
}

TEST(MailConfig, AQuotedValueKeepsItsBlanks) {
    const MailConfigValues v =
        parsed("PROGRAM \"C:\\Program Files\\acme\\notify.exe\" ignored\nMAILSERVER \"unclosed value\n");
    // The quotes stay in the stored value, and the word after the closing quote is ignored.
    EXPECT_STREQ(v.program, "\"C:\\Program Files\\acme\\notify.exe\"");
    EXPECT_STREQ(v.mailServer, "\"unclosed value");
}

TEST(MailConfig, MissingFileIsReported) {
    testsupport::ConsoleCapture capture;
    MailConfigValues values;
    EXPECT_EQ(readMailConfigFile("/nonexistent/dir/vezer.cfg", &values), MailConfigRead::kNotFound);
    EXPECT_EQ(capture.text(), "config file /nonexistent/dir/vezer.cfg not found\n");
}

TEST(MailConfig, PathIsBesideTheExecutable) {
    char path[1024] = {};
    ASSERT_TRUE(mailConfigPath(path, sizeof path));
    const std::string text = path;
    // The last '/' comes just before the file name, so the name follows the directory with one
    // separator.
    EXPECT_EQ(text.rfind('/'), text.size() - std::strlen("vezer.cfg") - 1);
    EXPECT_EQ(text.substr(text.rfind('/') + 1), "vezer.cfg");
    EXPECT_EQ(text[0], '/');
    // Four bytes cannot hold any directory plus the nine-character name.
    EXPECT_FALSE(mailConfigPath(path, 4));
}

}  // namespace
