// Event severities: the numbers the message renderer yields, the two-letter codes an event line
// carries, and the names reports print.
#pragma once

#include <cstdint>

// Severity numbers as the catalogue and the renderer give them.
inline constexpr int kSeverityVeryLow = 1;
inline constexpr int kSeverityInformational = 2;
inline constexpr int kSeverityWarning = 3;
inline constexpr int kSeverityCritical = 4;
inline constexpr int kSeverityFatal = 5;  // "LG"

// Severity indexes as ReadEventRecord stores them (one less than the number for 1-4; 4 is "LG").
inline constexpr int kSeverityIndexUnknown = 5;

// The two-letter code written into an event line for a severity number: "??" for 0, "VL", "IN",
// "WA", "CR" for 1-4, "LG" for 5 and "!!" for anything else. Always a valid two-character string.
const char* severityCode(int severityNumber);

// The severity index for a two-letter code read back from an event line: "VL" 0, "IN" 1, "WA" 2,
// "CR" 3, "LG" 4. Any other pair (including "??" and "!!") gives -1.
int severityIndexFromCode(char first, char second);

// The name reports show for a severity index 0-4 ("Very Low" ... "Fatal"); "Unknown" otherwise.
const char* SeverityName(int severityIndex);
