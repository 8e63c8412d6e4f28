/*
 * Checks both name functions against one table: each number in range gets its own name, and
 * numbers just outside the range or at either end of int get the first name.
 */
#include "frontend/time_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TimeNames, EachNumberItsNameAndTheFirstNameOutsideTheRange) {
    static const struct {
        int number;
        const char* weekday;
        const char* month;
    } cases[] = {
        {-1, "Sun", "Jan"},         {0, "Sun", "Jan"},  {1, "Mon", "Jan"},  {2, "Tue", "Feb"},
        {3, "Wed", "Mar"},          {4, "Thu", "Apr"},  {5, "Fri", "May"},  {6, "Sat", "Jun"},
        {7, "Sun", "Jul"},          {8, "Sun", "Aug"},  {9, "Sun", "Sep"},  {10, "Sun", "Oct"},
        {11, "Sun", "Nov"},         {12, "Sun", "Dec"}, {13, "Sun", "Jan"}, {-2147483647 - 1, "Sun", "Jan"},
        {2147483647, "Sun", "Jan"},
    };
    // The number is streamed into each failure message so that a failing case shows which input it
    // was.
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(c.weekday), weekdayAbbreviation(c.number)) << c.number;
        EXPECT_EQ(std::string(c.month), monthAbbreviation(c.number)) << c.number;
    }
}

}  // namespace
