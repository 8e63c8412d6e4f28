/*
 * printf-style appending to a std::string, plus hand-written padded hexadecimal and decimal
 * conversions.
 */
#include "maintenance/text_append.h"

#include <cstdarg>
#include <cstdio>

void appendFormat(std::string& text, const char* format, ...) {
    char small[256];
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    // The first pass formats into a 256-byte stack buffer, which is enough for most lines. The
    // copied list is kept because this pass consumes the original.
    const int needed = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    if (needed < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(needed) < sizeof small) {
        text.append(small, static_cast<std::size_t>(needed));
    } else {
        const std::size_t at = text.size();
        // The string grows by one extra byte for the terminator vsnprintf writes, then shrinks
        // back, so only the formatted text remains.
        text.resize(at + static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data() + at, static_cast<std::size_t>(needed) + 1, format, again);
        text.resize(at + static_cast<std::size_t>(needed));
    }
    va_end(again);
}

void appendHex(std::string& text, std::uint64_t value, int digits) {
    char reversed[16];
    int count = 0;
    do {
        // Digits are produced lowest first, then appended in reverse after the zero padding.
        reversed[count++] = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0);
    for (int pad = digits - count; pad > 0; --pad) text += '0';
    while (count > 0) text += reversed[--count];
}

void appendDecimal(std::string& text, std::uint64_t value, int digits) {
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int pad = digits - count; pad > 0; --pad) text += '0';
    while (count > 0) text += reversed[--count];
}
