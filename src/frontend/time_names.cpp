/*
 * Maps a zero-based weekday (0 is Sunday) and a one-based month (1 is January) to three-letter
 * names. Any value out of range falls back to the first name of its table.
 */
#include "frontend/time_names.h"

namespace {

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kWeekdayCount = sizeof kWeekdays / sizeof kWeekdays[0];
constexpr int kMonthCount = sizeof kMonths / sizeof kMonths[0];
static_assert(kWeekdayCount == 7 && kMonthCount == 12);

}  // namespace

const char* weekdayAbbreviation(int weekday) {
    return weekday >= 0 && weekday < kWeekdayCount ? kWeekdays[weekday] : kWeekdays[0];
}

const char* monthAbbreviation(int month) {
    // month - 1 turns the one-based month into an array index. A month of 0 or 13 gives "Jan".
    return month >= 1 && month <= kMonthCount ? kMonths[month - 1] : kMonths[0];
}
