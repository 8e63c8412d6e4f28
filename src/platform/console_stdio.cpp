// The console services both backends share: standard output and standard input through the C library's
// streams (on Windows the text-mode stream turns "\n" into "\r\n", as the console expects).
#include <cstdio>
#include <cstring>

#include "platform/console_backend.h"
#include "platform/platform.h"

namespace platform {

void consoleUseLineBuffering() {
    // Two bytes are enough for line buffering to hand over each piece of text at once.
    static char buffer[2];
    std::setvbuf(stdout, buffer, _IOLBF, sizeof buffer);
}

namespace {
ConsoleSink* installedSink = nullptr;
}  // namespace

ConsoleSink* setConsoleSink(ConsoleSink* sink) {
    ConsoleSink* previous = installedSink;
    installedSink = sink;
    return previous;
}

long consoleWrite(const char* text, std::size_t length) {
    if (length == 0) return 0;
    if (installedSink != nullptr) return installedSink->write(text, length);
    return writeStandardOutput(text, length);
}

bool consoleReadLine(char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) return false;
    std::fflush(stdout);
    std::size_t used = 0;
    bool readAny = false;
    for (;;) {
        const int c = std::fgetc(stdin);
        if (c == EOF) break;
        readAny = true;
        if (c == '\n') break;
        if (used + 1 < capacity) buffer[used++] = static_cast<char>(c);
    }
    if (used > 0 && buffer[used - 1] == '\r') --used;
    buffer[used] = '\0';
    return readAny;
}

}  // namespace platform
