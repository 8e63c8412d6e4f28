// The fixed 24-character time form of the log file header: "Wed Jan  2 02:03:55 1980".
#pragma once

#include <cstddef>

#include "platform/platform.h"

inline constexpr std::size_t kTimeLineLength = 24;

// Writes the time of day as weekday, month, day of month padded to two columns with a blank, hh:mm:ss and
// the four-digit year into out (kTimeLineLength + 1 bytes, NUL-terminated). Fields outside their ranges are
// clamped so that the text always keeps its 24 characters.
void formatTimeLine(const platform::LocalTime& time, char (&out)[kTimeLineLength + 1]);
