// The three-letter English names of weekdays and months that every time text of the tool writes: the log
// file header's time line, the mail Date header and the time stamp of a mail body line.
#pragma once

// "Sun" for 0 through "Sat" for 6, counted as platform::LocalTime counts them.
// A number outside 0-6 names the first day, "Sun".
const char* weekdayAbbreviation(int weekday);

// "Jan" for 1 through "Dec" for 12, counted as platform::LocalTime counts them.
// A number outside 1-12 names the first month, "Jan".
const char* monthAbbreviation(int month);
