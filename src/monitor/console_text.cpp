/*
 * Formats printf-style text into a 1024-byte buffer and hands it to platform::consoleWrite. Output
 * longer than 1023 bytes is cut, and a formatting error returns -1.
 */
#include "monitor/console_text.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

int printToConsole(const char* format, ...) {
    char text[1024];
    std::va_list arguments;
    va_start(arguments, format);
    const int needed = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (needed < 0) return -1;
    std::size_t length = static_cast<std::size_t>(needed);
    if (length >= sizeof text) length = sizeof text - 1;
    return static_cast<int>(platform::consoleWrite(text, length));
}
