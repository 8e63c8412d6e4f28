#include "frontend/time_line.h"

#include <cstdio>

namespace {

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

void formatTimeLine(const platform::LocalTime& time, char (&out)[kTimeLineLength + 1]) {
    std::snprintf(out, sizeof out, "%s %s %2d %02d:%02d:%02d %04d", kWeekdays[clamp(time.weekday, 0, 6)],
                  kMonths[clamp(time.month, 1, 12) - 1], clamp(time.day, 1, 31), clamp(time.hour, 0, 23),
                  clamp(time.minute, 0, 59), clamp(time.second, 0, 59), clamp(time.year, 0, 9999));
}
