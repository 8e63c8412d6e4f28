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

}  // namespace
