#include "frontend/output.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/text_routines.h"
#include "frontend/time_line.h"
#include "platform/platform.h"

namespace {

// Keeps the console's text of a document run (see beginCollectingOutput).
class CollectingSink : public platform::ConsoleSink {
  public:
    long write(const char* text, std::size_t length) override {
        kept.append(text, length);
        return static_cast<long>(length);
    }
    std::string kept;
    platform::ConsoleSink* replaced = nullptr;  // where a document goes (null: standard output)
};

struct OutputState {
    bool logCopyEnabled = true;
    platform::File* logFile = nullptr;
    bool logWriteError = false;
    bool collecting = false;
    CollectingSink collector;
};

OutputState& state() {
    static OutputState instance;
    return instance;
}

// Writes text to the log file when the copy is wanted; returns the count written, or 0 when no copy was
// due. A failed write is remembered for the exit status.
long copyToLog(const char* text, std::size_t length, bool& wrote) {
    OutputState& output = state();
    wrote = false;
    if (!output.logCopyEnabled || output.logFile == nullptr) return 0;
    wrote = true;
    const long count = platform::fileWrite(output.logFile, text, length);
    if (count < 0) output.logWriteError = true;
    return count;
}

// Writes text to the log file only (the header), with the same error bookkeeping as print.
void writeLog(const char* text) {
    OutputState& output = state();
    if (platform::fileWrite(output.logFile, text, std::strlen(text)) < 0) output.logWriteError = true;
}

// The tool's own texts hold no control bytes but line ends (a progress line returns to its start) and
// tabs; any other one came from outside (the driver, a file) and must not reach a terminal or the log raw.
void replaceControlBytes(char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t') || byte == 0x7F)
            text[i] = kControlStandIn;
    }
}

}  // namespace

int vprint(const char* format, std::va_list arguments) {
    char small[1024];
    std::va_list again;
    va_copy(again, arguments);
    const int needed = std::vsnprintf(small, sizeof small, format, arguments);
    if (needed < 0) {
        va_end(again);
        return -1;
    }
    char* text = small;
    std::string large;
    if (static_cast<std::size_t>(needed) >= sizeof small) {
        large.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        text = large.data();
    }
    va_end(again);

    const std::size_t length = static_cast<std::size_t>(needed);
    replaceControlBytes(text, length);
    long count = platform::consoleWrite(text, length);
    if (state().collecting) return count < 0 ? -1 : static_cast<int>(count);
    bool wroteLog = false;
    const long logCount = copyToLog(text, length, wroteLog);
    if (wroteLog) count = logCount;
    return count < 0 ? -1 : static_cast<int>(count);
}

int print(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const int count = vprint(format, arguments);
    va_end(arguments);
    return count;
}

bool openLogFile(const char* name, bool logCopy, std::int32_t count, const char* const* words) {
    OutputState& output = state();
    output.logCopyEnabled = logCopy;
    output.logWriteError = false;
    if (name == nullptr || name[0] == '-') return true;

    platform::File* file = platform::fileOpen(name, platform::FileMode::kWriteTruncate);
    if (file == nullptr) {
        // Straight to the console: there is no log file to copy into.
        const std::string message = std::string("unable to open log file \"") + name + "\"\n";
        platform::consoleWrite(message.data(), message.size());
        return false;
    }
    platform::fileClose(output.logFile);
    output.logFile = file;

    writeLog("Command:");
    for (std::int32_t i = 0; i < count; ++i) {
        if (words[i] == nullptr) continue;
        writeLog(" ");
        writeLog(words[i]);
    }
    char timeLine[kTimeLineLength + 1];
    formatTimeLine(platform::localTimeNow(), timeLine);
    writeLog("\nTime: ");
    writeLog(timeLine);
    writeLog("\n\n-----------------------------------\n");
    return true;
}

bool closeLogFile() {
    OutputState& output = state();
    platform::fileClose(output.logFile);
    output.logFile = nullptr;
    return !output.logWriteError;
}

void suspendLogCopy() {
    state().logCopyEnabled = false;
}

void resumeLogCopy() {
    state().logCopyEnabled = true;
}

void printExitPrompt() {
    print("hit any key to exit\n");
}

void beginCollectingOutput() {
    OutputState& output = state();
    if (output.collecting) return;
    output.collecting = true;
    output.collector.replaced = platform::setConsoleSink(&output.collector);
}

bool collectingOutput() {
    return state().collecting;
}

const std::string& collectedOutput() {
    return state().collector.kept;
}

bool printDocument(std::string_view text) {
    OutputState& output = state();
    if (output.collecting) (void)platform::setConsoleSink(output.collector.replaced);
    const long count = platform::consoleWrite(text.data(), text.size());
    if (output.collecting) (void)platform::setConsoleSink(&output.collector);
    bool wroteLog = false;
    const long logCount = copyToLog(text.data(), text.size(), wroteLog);
    return count == static_cast<long>(text.size()) && (!wroteLog || logCount >= 0);
}
