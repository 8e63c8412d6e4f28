/*
 * Checks the text helpers that make a notification mail: mailDateText and mailBodyTimeStamp format
 * a platform::LocalTime, smtpBodyText turns a body into SMTP wire form, buildMailMessage joins
 * headers and body, and hasLineBreak looks for CR or LF. Each test feeds literal inputs and
 * compares whole strings.
 */
#include "monitor/mail_message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only the UTC offset varies between calls, so the date tests below differ only in the zone
// suffix; weekday 4 renders as Thu, in line with weekday 0 as Sun and 6 as Sat in the edge cases.
platform::LocalTime sampleTime(int offsetMinutes) {
    platform::LocalTime when{};
    when.year = 2026;
    when.month = 3;
    when.day = 5;
    when.hour = 7;
    when.minute = 8;
    when.second = 9;
    when.weekday = 4;
    when.utcOffsetMinutes = offsetMinutes;
    return when;
}

TEST(MailMessage, DateFollowsTheMailDateTimeForm) {
    EXPECT_EQ(mailDateText(sampleTime(60)), "Thu, 05 Mar 2026 07:08:09 +0100");
    // The offset in minutes becomes a sign, hours and minutes: -330 is 5 h 30 min behind, so
    // -0530; zero takes a plus sign.
    EXPECT_EQ(mailDateText(sampleTime(-330)), "Thu, 05 Mar 2026 07:08:09 -0530");
    EXPECT_EQ(mailDateText(sampleTime(0)), "Thu, 05 Mar 2026 07:08:09 +0000");
}

// A time the platform would never give still makes a whole text: a weekday or month out of range is
// written as the first one, the other fields as they are.
TEST(MailMessage, DateAndBodyStampOfEdgeTimes) {
    // The nine brace values fill LocalTime in its declaration order with the offset last; 840 and
    // -720 keep their value, while 6000 minutes comes out as +0000. The body stamp carries no zone
    // and ends in " - ".
    static const struct {
        platform::LocalTime when;
        const char* date;
        const char* stamp;
    } cases[] = {
        {{2026, 1, 1, 0, 0, 0, 0, 0, 0}, "Sun, 01 Jan 2026 00:00:00 +0000", "Sun 01 Jan 2026 00:00:00 - "},
        {{2026, 12, 31, 23, 59, 59, 6, 0, 840},
         "Sat, 31 Dec 2026 23:59:59 +1400",
         "Sat 31 Dec 2026 23:59:59 - "},
        {{2026, 13, 5, 7, 8, 9, 7, 0, 0}, "Sun, 05 Jan 2026 07:08:09 +0000", "Sun 05 Jan 2026 07:08:09 - "},
        {{2026, 0, 5, 7, 8, 9, -1, 0, -720},
         "Sun, 05 Jan 2026 07:08:09 -1200",
         "Sun 05 Jan 2026 07:08:09 - "},
        {{99999, 2, 0, 24, 60, 61, 3, 0, 6000},
         "Wed, 00 Feb 99999 24:60:61 +0000",
         "Wed 00 Feb 99999 24:60:61 - "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mailDateText(c.when), c.date) << c.date;
        EXPECT_EQ(mailBodyTimeStamp(c.when), c.stamp) << c.stamp;
    }
}

// Cases cover LF to CRLF, a missing final line end added, a dot doubled only at the start of a
// line, CRLF kept, a bare CR completed to CRLF, and an empty body left empty.
TEST(MailMessage, BodyLinesEndInCrLfAndLeadingDotsAreDoubled) {
    static const struct {
        const char* body;
        const char* wire;
    } cases[] = {
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"no end", "no end\r\n"},
        {".\n..x\n", "..\r\n...x\r\n"},
        {"a.b\n.\n", "a.b\r\n..\r\n"},
        {"crlf\r\nbare cr\rend\n", "crlf\r\nbare cr\r\nend\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(smtpBodyText(c.body), c.wire) << c.body;
}

TEST(MailMessage, WholeMessageHasNoBareLineFeed) {
    const std::string message =
        buildMailMessage("raid@example.com", "admin@example.com", "host - kxadm Event Message",
                         "Sun 13 Dec 2026 22:54:34 - - Array 1 has gone critical.\n.hidden\n", sampleTime(0));
    // rfind from position 0 can only match at index 0, so this checks that the headers open the
    // message in Date, From, To, Subject order.
    EXPECT_EQ(message.rfind("Date: Thu, 05 Mar 2026 07:08:09 +0000\r\nFrom: raid@example.com\r\n"
                            "To: admin@example.com\r\nSubject: host - kxadm Event Message\r\n",
                            0),
              0u);
    // The blank line ends the headers, the .hidden line gains a second dot, and a lone dot line
    // closes the data.
    EXPECT_NE(
        message.find("\r\n\r\nSun 13 Dec 2026 22:54:34 - - Array 1 has gone critical.\r\n..hidden\r\n.\r\n"),
        std::string::npos);
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\n') {
            EXPECT_TRUE(i > 0 && message[i - 1] == '\r') << "bare LF at " << i;
        }
    }
}

TEST(MailMessage, LineBreaksAreFound) {
    EXPECT_FALSE(hasLineBreak("admin@example.com"));
    EXPECT_TRUE(hasLineBreak("admin@example.com\r\nRCPT TO:<x@y>"));
    EXPECT_TRUE(hasLineBreak("a\nb"));
    EXPECT_TRUE(hasLineBreak("a\r"));
}

}  // namespace
