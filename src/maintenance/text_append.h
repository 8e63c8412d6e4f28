// printf-style appending to a std::string: how the maintenance reports build their text before printing.
#pragma once

#include <cstdint>
#include <string>

void appendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The two conversions the long reports repeat thousands of times, without going through printf: value in
// lowercase hexadecimal with at least `digits` digits (as "%0*llx"), and in decimal with at least `digits`
// digits (as "%0*llu").
void appendHex(std::string& text, std::uint64_t value, int digits);
void appendDecimal(std::string& text, std::uint64_t value, int digits = 1);
