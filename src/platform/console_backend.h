// What each backend adds to the console services that console_stdio.cpp shares.
#pragma once

#include <cstddef>

namespace platform {

// Writes length bytes of UTF-8 text to standard output. Returns length, or -1 on failure. The POSIX
// backend writes the bytes through the C library's stream. A Windows console is given the text as UTF-16
// (WriteConsoleW, each "\n" as "\r\n"): the C runtime would hand it the UTF-8 bytes as characters of
// the console's code page, so that "Массив" came out as "ÐÐ°ÑÑÐ¸Ð²"; redirected output goes through the
// stream as it is.
long writeStandardOutput(const char* text, std::size_t length);

}  // namespace platform
