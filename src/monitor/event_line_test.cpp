/*
 * Tests parseEventLine, formatEventLine and wideToUtf8 against literal lines, including lines with
 * one malformed field. They also test decodeUserMessageReply, which builds an event line from a
 * driver reply. The parse helper wraps parseEventLine and gathers its outputs, including the
 * reason text, into a Parsed value. The format tests then feed their own output back through the
 * parser, so that every field written can be read back.
 */
#include "monitor/event_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "monitor/user_messages.h"

namespace {

struct Parsed {
    bool ok = false;
    std::uint32_t id = 0;
    int severity = -1;
    MessageArguments arguments{};
    std::string text;
    std::string reason;
};

// The text buffer is capacity + 2 bytes, as parseEventLine requires. It is filled with 0xAA bytes,
// so if no terminator were written inside it, those bytes would show up in text.
Parsed parse(const std::string& line, std::size_t capacity = 256) {
    Parsed parsed;
    std::string text(capacity + 2, '\xAA');
    std::array<char, 96> reason{};
    parsed.ok = parseEventLine(line.c_str(), text.data(), capacity, &parsed.id, &parsed.severity,
                               &parsed.arguments, reason);
    parsed.text = text.c_str();
    parsed.reason = reason.data();
    return parsed;
}

TEST(EventLine, ParsesTheDocumentedLine) {
    const Parsed p =
        parse("00012: [00] (01015) CR - Array 1 has gone critical. =END= (1)(0)(0)(0)(0)(0)(0)(0)\n");
    ASSERT_TRUE(p.ok) << p.reason;
    EXPECT_EQ(p.id, 1015u);
    EXPECT_EQ(p.severity, 3);
    // The text starts at the "- " after the severity code, so the dash is part of it.
    EXPECT_EQ(p.text, "- Array 1 has gone critical.");
    EXPECT_EQ(p.arguments, (MessageArguments{1, 0, 0, 0, 0, 0, 0, 0}));
}

// The flags are written as two hex digits, so flags from 0x0a up must read back.
TEST(EventLine, FlagsAreReadAsHex) {
    // Both letter cases and values from 0x0a up must pass, while the non-hex 'g' below must fail
    // with the flags message.
    for (const char* flags : {"0a", "ff", "9F", "00"}) {
        const Parsed p = parse(std::string("00001: [") + flags +
                               "] (01037) IN - Config Change. =END= " + "(0)(0)(0)(0)(0)(0)(0)(7)\n");
        EXPECT_TRUE(p.ok) << flags << ": " << p.reason;
        EXPECT_EQ(p.arguments[7], 7u);
    }
    EXPECT_EQ(parse("1: [0g] (1) IN - x =END= (0)(0)(0)(0)(0)(0)(0)(0)").reason,
              "can't parse flags invalid digit\n");
}

TEST(EventLine, EachMalformedPartGivesItsMessage) {
    // Each case breaks one field. Parsing stops at the first fault, so the fields after it may be
    // malformed or missing.
    static const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"12x: [00] (1) IN - t =END= (0)(0)(0)(0)(0)(0)(0)(0)",
         "can't parse sequence number invalid digit\n"},
        {"12", "can't parse sequence number no trailing \":\"\n"},
        {"12: 00] (1)", "can't parse flags no initial \"[\"\n"},
        {"12: [00", "can't parse flags no trailing \"]\"\n"},
        {"12: [00] 1015", "can't parse error number no initial \"(\"\n"},
        {"12: [00] (10a5)", "can't parse error number invalid digit\n"},
        {"12: [00] (1015", "can't parse error number no trailing \")\"\n"},
        {"12: [00] (1015) ?? - t =END= (0)(0)(0)(0)(0)(0)(0)(0)", "can't parse severity ??\n"},
        {"12: [00] (1015) !! - t =END= (0)(0)(0)(0)(0)(0)(0)(0)", "can't parse severity !!\n"},
        {"12: [00] (1015) CR - text without an end", "can't parse event missing \" =END= \"\n"},
        {"12: [00] (1015) CR - t =END= (1)(2)(3)", "can't parse argument missing initial \"(\"\n"},
        {"12: [00] (1015) CR - t =END= (1)(-2)(3)(4)(5)(6)(7)(8)",
         "can't parse argument missing trailing \")\"\n"},
    };
    for (const auto& c : cases) {
        const Parsed p = parse(c.line);
        EXPECT_FALSE(p.ok) << c.line;
        EXPECT_EQ(p.reason, c.reason) << c.line;
    }
}

// A line that breaks off still gives what came before the break, so that its event can be shown.
TEST(EventLine, AFaultyLineKeepsWhatWasReadBeforeTheFault) {
    // The '-' before 3 ends that argument's digits, so only the first two arguments, 1 and 2, are
    // stored and the rest stay 0.
    const Parsed argument =
        parse("12: [00] (1015) CR - Array 1 has gone critical. =END= (1)(2)(-3)(4)(5)(6)(7)(8)");
    EXPECT_FALSE(argument.ok);
    EXPECT_EQ(argument.id, 1015u);
    EXPECT_EQ(argument.severity, 3);
    EXPECT_EQ(argument.text, "- Array 1 has gone critical.");
    EXPECT_EQ(argument.arguments, (MessageArguments{1, 2, 0, 0, 0, 0, 0, 0}));

    // The id was stored before the severity failed. The text stays empty because readText is never
    // reached.
    const Parsed severity = parse("12: [00] (1015) ?? - t =END= (0)(0)(0)(0)(0)(0)(0)(0)");
    EXPECT_EQ(severity.id, 1015u);
    EXPECT_EQ(severity.severity, 5);  // "Unknown"
    EXPECT_EQ(severity.text, "");

    // The fault in the sequence field comes before the id is stored, so the id stays 0.
    const Parsed early = parse("12x: [00] (1015) CR - t =END= (0)(0)(0)(0)(0)(0)(0)(0)");
    EXPECT_EQ(early.id, 0u);
    EXPECT_EQ(early.severity, 5);
}

TEST(EventLine, TextBeyondCapacityPlusOneMissesTheEndMarker) {
    const std::string prefix = "1: [00] (1037) IN ";
    const std::string tail = " =END= (0)(0)(0)(0)(0)(0)(0)(0)\n";
    // With capacity 10, readText copies up to 11 bytes. Eleven x's fit, and the end marker follows
    // right after them.
    const Parsed fits = parse(prefix + std::string(11, 'x') + tail, 10);
    EXPECT_TRUE(fits.ok) << fits.reason;
    EXPECT_EQ(fits.text, std::string(11, 'x'));
    // Twelve x's: the copy stops after 11 bytes at an 'x' rather than at the marker, so the marker
    // check fails.
    const Parsed tooLong = parse(prefix + std::string(12, 'x') + tail, 10);
    EXPECT_EQ(tooLong.reason, "can't parse event missing \" =END= \"\n");
    EXPECT_EQ(tooLong.text.size(), 11u);  // nothing written beyond capacity + 2 bytes
}

TEST(EventLine, FormatThenParseKeepsEveryField) {
    std::array<wchar_t, 512> wide{};
    // The values 0x80000000 and 0xffffffff check that arguments at and above 2^31 are written
    // unsigned and read back whole.
    const MessageArguments arguments{3, 0, 7, 0, 0, 0, 0x80000000, 0xffffffff};
    // Flags 0xAB are written as lowercase "ab", and severity number 4 is written as "CR".
    formatEventLine(wide, 42, 0xAB, 1015, 4, L"Array 3 has gone critical.", arguments);
    std::array<char, 2048> narrow{};
    wideToUtf8(wide.data(), narrow);
    EXPECT_STREQ(
        narrow.data(),
        "00042: [ab] (01015) CR - Array 3 has gone critical. =END= "
        "(3)(0)(7)(0)(0)(0)(2147483648)(4294967295)\n");
    const Parsed p = parse(narrow.data());
    ASSERT_TRUE(p.ok) << p.reason;
    EXPECT_EQ(p.arguments, arguments);
}

// A sequence number past 2^31 must not come out with a minus sign the parser refuses.
TEST(EventLine, LargeSequenceNumbersParseBack) {
    std::array<wchar_t, 512> wide{};
    formatEventLine(wide, 0xFFFFFFFFu, 0, 1037, 2, L"Config Change.", MessageArguments{});
    std::array<char, 2048> narrow{};
    wideToUtf8(wide.data(), narrow);
    // rfind with position 0 returns 0 only when the line starts with the expected prefix.
    EXPECT_EQ(std::string(narrow.data()).rfind("4294967295: [00] (01037) IN - Config Change. =END= ", 0), 0u);
    EXPECT_TRUE(parse(narrow.data()).ok);
}

// Non-Latin texts must reach the console as UTF-8, not as the low bytes of their characters.
TEST(EventLine, WideTextBecomesUtf8) {
    std::array<char, 64> out{};
    // U+00FC takes two bytes, and U+9635 and U+5217 take three bytes each: eight bytes in all.
    EXPECT_EQ(wideToUtf8(L"\u00fc\u9635\u5217", out), 8u);
    EXPECT_STREQ(out.data(), "\xC3\xBC\xE9\x98\xB5\xE5\x88\x97");
    // Cut at a character boundary when the buffer is short.
    std::array<char, 5> small{};
    // Five bytes leave room for four bytes of text plus the terminator. 'a' and the first
    // three-byte character fit; the second character would need seven bytes.
    EXPECT_EQ(wideToUtf8(L"a\u9635\u5217", small), 4u);
    EXPECT_STREQ(small.data(), "a\xE9\x98\xB5");
}

TEST(UserMessageReply, DecodesPresentAndAbsentMessages) {
    std::array<unsigned char, KX_USER_MESSAGE_REPLY_SIZE> reply{};
    std::array<wchar_t, kEventLineCapacity> line{};
    std::uint32_t next = 0;
    // While KX_UM_PRESENT is 0, the reply means no message, yet it still yields the next sequence
    // and leaves the line empty.
    KX_PutU32(reply.data(), KX_UM_NEXT_SEQUENCE, 9);
    EXPECT_EQ(decodeUserMessageReply(reply.data(), reply.size(), line, &next, 0), KX_STS_NO_USER_MESSAGE);
    EXPECT_EQ(next, 9u);
    EXPECT_EQ(line[0], L'\0');

    KX_PutU32(reply.data(), KX_UM_PRESENT, 1);
    KX_PutU32(reply.data(), KX_UM_NEXT_SEQUENCE, 13);
    KX_PutU16(reply.data(), KX_UM_MESSAGE_ID, 1015);
    reply[KX_UM_FLAGS] = 0x0c;
    KX_PutU32(reply.data(), KX_UM_SEQUENCE, 12);
    KX_PutU32(reply.data(), KX_UM_ARGUMENTS, 1);
    // Language 13 is beyond the catalogue: English.
    EXPECT_EQ(decodeUserMessageReply(reply.data(), reply.size(), line, &next, 13), KX_STS_VALID_USER_MESSAGE);
    EXPECT_EQ(next, 13u);
    // The line's sequence 12 comes from KX_UM_SEQUENCE, while next takes KX_UM_NEXT_SEQUENCE.
    // Flags 0x0c are written as "0c".
    EXPECT_EQ(std::wstring(line.data()),
              L"00012: [0c] (01015) CR - Array 1 has gone critical. =END= (1)(0)(0)(0)(0)(0)(0)(0)\n");
    // Passing 100 as the length instead of reply.size() makes the decode fail.
    EXPECT_EQ(decodeUserMessageReply(reply.data(), 100, line, &next, 0), KX_STS_FAILURE);
}

}  // namespace
