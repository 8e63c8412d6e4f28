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

}  // namespace
