/*
 * Feeds replies whole and in pieces, checking the state and code after the last piece, and checks
 * that too many or too long lines end as malformed.
 */
#include "monitor/smtp_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using State = SmtpReplyReader::State;

TEST(SmtpReply, ReadsToTheFinalLineInAnyPieces) {
    static const struct {
        std::vector<std::string> pieces;
        State state;
        int code;
    } cases[] = {
        {{"220 ready\r\n"}, State::kComplete, 220},
        {{"250-first\r\n250-second\r\n250 last\r\n"}, State::kComplete, 250},
        {{"25", "0-a\r", "\n250", " b\r\n"}, State::kComplete, 250},
        {{"354\r\n"}, State::kComplete, 354},
        {{"250 bare line feed\n"}, State::kComplete, 250},
        {{"250-only continuation\r\n"}, State::kIncomplete, 0},
        {{"250 no line end yet"}, State::kIncomplete, 0},
        {{"hello\r\n"}, State::kMalformed, 0},
        {{"25\r\n"}, State::kMalformed, 0},
        {{"250x\r\n"}, State::kMalformed, 0},
    };
    for (const auto& c : cases) {
        SmtpReplyReader reader;
        // Each case uses a fresh reader, so one case's state cannot carry into the next.
        for (const std::string& piece : c.pieces) reader.feed(piece.data(), piece.size());
        EXPECT_EQ(reader.state(), c.state) << c.pieces[0];
        EXPECT_EQ(reader.code(), c.code) << c.pieces[0];
    }
}

TEST(SmtpReply, EndlessRepliesAreCutOff) {
    SmtpReplyReader lines;
    const std::string continuation = "250-more\r\n";
    // kMaxLines + 1 continuation lines: the count passes the limit on the last one.
    for (std::size_t i = 0; i <= SmtpReplyReader::kMaxLines; ++i)
        lines.feed(continuation.data(), continuation.size());
    EXPECT_EQ(lines.state(), State::kMalformed);

    SmtpReplyReader longLine;
    // One byte over the line limit with no line feed is enough; the reader does not wait for the
    // line end.
    const std::string filler(SmtpReplyReader::kMaxLineLength + 1, 'x');
    EXPECT_EQ(longLine.feed(filler.data(), filler.size()), State::kMalformed);
}

}  // namespace
