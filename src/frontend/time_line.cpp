/*
 * Formats a LocalTime as the fixed-width log header line, clamping each field into range so every
 * field keeps its width.
 */
#include "frontend/time_line.h"

#include <cstdio>

#include "frontend/time_names.h"

namespace {

int clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

void formatTimeLine(const platform::LocalTime& time, char (&out)[kTimeLineLength + 1]) {
    // A year of 12345 becomes 9999, and a day of 0 becomes 1, so the output stays 24 characters.
    std::snprintf(out, sizeof out, "%s %s %2d %02d:%02d:%02d %04d",
                  weekdayAbbreviation(clamp(time.weekday, 0, 6)), monthAbbreviation(clamp(time.month, 1, 12)),
                  clamp(time.day, 1, 31), clamp(time.hour, 0, 23), clamp(time.minute, 0, 59),
                  clamp(time.second, 0, 59), clamp(time.year, 0, 9999));
}
