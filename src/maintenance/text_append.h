// printf-style appending to a std::string: how the maintenance reports build their text before printing.
#pragma once

#include <string>

void appendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
