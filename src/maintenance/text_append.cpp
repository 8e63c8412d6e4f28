#include "maintenance/text_append.h"

#include <cstdarg>
#include <cstdio>

void appendFormat(std::string& text, const char* format, ...) {
    char small[256];
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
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
        text.resize(at + static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data() + at, static_cast<std::size_t>(needed) + 1, format, again);
        text.resize(at + static_cast<std::size_t>(needed));
    }
    va_end(again);
}
