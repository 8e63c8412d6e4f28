#include "frontend/number_lists.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The one leading-number reader and its two ways of holding a number beyond the int range: the number
// lists read it as one past INT_MAX (so their range checks refuse it), the group option holds it at
// INT_MAX. Below the range both give INT_MIN.
TEST(LeadingNumber, ReadsTheLeadingSignedNumberAndHoldsItInTwoWays) {
    struct Case {
        const char* word;
        bool isNumber;
        long long listValue;
        int groupValue;
    };
    const Case cases[] = {
        {"7", true, 7, 7},
        {"2x", true, 2, 2},
        {"  \t+12", true, 12, 12},
        {"-3", true, -3, -3},
        {"0010", true, 10, 10},
        {"2147483647", true, INT_MAX, INT_MAX},
        {"2147483648", true, 2147483648LL, INT_MAX},
        {"99999999999999999999999", true, 2147483648LL, INT_MAX},
        {"-2147483648", true, INT_MIN, INT_MIN},
        {"-99999999999999999999999", true, INT_MIN, INT_MIN},
        {"", false, 0, 0},
        {"x1", false, 0, 0},
        {"-", false, 0, 0},
        {"+-1", false, 0, 0},
        {"*", false, 0, 0},
    };
    for (const Case& c : cases) {
        long long listValue = 0;
        int groupValue = 0;
        EXPECT_EQ(c.isNumber, beginsWithNumber(c.word, &listValue)) << c.word;
        EXPECT_EQ(c.isNumber, readLeadingInt(c.word, &groupValue)) << c.word;
        if (!c.isNumber) continue;
        EXPECT_EQ(c.listValue, listValue) << c.word;
        EXPECT_EQ(c.groupValue, groupValue) << c.word;
    }
    long long unused = 0;
    int unusedInt = 0;
    EXPECT_FALSE(beginsWithNumber(nullptr, &unused));
    EXPECT_FALSE(readLeadingInt(nullptr, &unusedInt));
}

// The word checks and the unsigned reader that the commands share: what each says of the same words.
TEST(DigitWords, EachReaderOnTheSameEdgeWords) {
    struct Case {
        const char* word;
        bool digitWordOfTwo;  // isDigitWord(word, 2)
        bool onlyDigits;
        bool isUnsigned;
        std::uint32_t unsignedValue;
    };
    const Case cases[] = {
        {"", false, true, false, 0},           {"7", true, true, true, 7},
        {"42", true, true, true, 42},          {"420", false, true, true, 420},
        {"07", true, true, true, 7},           {"0000000000004294967295", false, true, true, 4294967295u},
        {"4294967296", false, true, false, 0}, {"99999999999999999999999", false, true, false, 0},
        {"2x", false, false, true, 2},         {"12 ", false, false, true, 12},
        {"+1", false, false, false, 0},        {"-1", false, false, false, 0},
        {" 1", false, false, false, 0},        {"x1", false, false, false, 0},
        {"*", false, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.digitWordOfTwo, isDigitWord(c.word, 2)) << '"' << c.word << '"';
        EXPECT_EQ(c.onlyDigits, hasOnlyDigits(c.word)) << '"' << c.word << '"';
        std::uint32_t value = 12345;
        EXPECT_EQ(c.isUnsigned, readLeadingUnsigned(c.word, &value)) << '"' << c.word << '"';
        EXPECT_EQ(c.isUnsigned ? c.unsignedValue : 12345u, value) << '"' << c.word << '"';
    }
    std::uint32_t unused = 0;
    EXPECT_FALSE(isDigitWord(nullptr, 2));
    EXPECT_FALSE(hasOnlyDigits(nullptr));
    EXPECT_FALSE(readLeadingUnsigned(nullptr, &unused));
}

// The whole-word readers: decimal digits and nothing else up to INT_MAX (the manage command's event
// number), and hexadecimal digits and nothing else (its WWID after the "0x").
TEST(WholeWord, DigitAndHexWordsTakeTheWholeWordOrNothing) {
    struct DigitCase {
        const char* word;
        bool read;
        int value;
    };
    const DigitCase digitCases[] = {
        {"0", true, 0},
        {"5", true, 5},
        {"007", true, 7},
        {"2147483647", true, INT_MAX},
        {"000000000000000000002147483647", true, INT_MAX},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-5", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"5x", false, 0},
        {"x", false, 0},
    };
    for (const DigitCase& c : digitCases) {
        int value = -1;
        EXPECT_EQ(c.read, readDigitWord(c.word, &value)) << c.word;
        EXPECT_EQ(c.read ? c.value : -1, value) << c.word;  // a refused word leaves the value alone
    }
    int unused = 0;
    EXPECT_FALSE(readDigitWord(nullptr, &unused));

    struct HexCase {
        const char* word;
        int maxDigits;
        bool read;
        std::uint64_t value;
    };
    const HexCase hexCases[] = {
        {"5000009871234748", 16, true, 0x5000009871234748ull},
        {"FFFFFFFFFFFFFFFF", 16, true, ~0ull},
        {"aBcD", 16, true, 0xABCDull},
        {"0", 16, true, 0},
        {"10000000000000000", 16, false, 0},
        {"123", 2, false, 0},
        {"12", 2, true, 0x12},
        {"", 16, false, 0},
        {"12zz", 16, false, 0},
        {"0x12", 16, false, 0},
        {"-1", 16, false, 0},
        {"10000000000000000", 20, false, 0},  // more than 64 bits never fits
    };
    for (const HexCase& c : hexCases) {
        std::uint64_t value = 7;
        EXPECT_EQ(c.read, readHexWord(c.word, c.maxDigits, &value)) << c.word;
        EXPECT_EQ(c.read ? c.value : 7u, value) << c.word;
    }
    std::uint64_t unusedHex = 0;
    EXPECT_FALSE(readHexWord(nullptr, 16, &unusedHex));
}

}  // namespace
