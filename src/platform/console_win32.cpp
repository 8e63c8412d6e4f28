// The console on Windows: the waits for the user (the C runtime's keyboard functions when standard input is a
// console, a look at a pipe or a read of a file when it is not; every wait watches the stop request event
// too, so that an interrupt, Ctrl-Break or the console's close ends it at once), and text written to a
// console as UTF-16.
#include <conio.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/console_backend.h"
#include "platform/platform.h"
#include "platform/stop_requests_win32.h"

namespace platform {

long writeStandardOutput(const char* text, std::size_t length) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == INVALID_HANDLE_VALUE || output == nullptr || GetConsoleMode(output, &mode) == 0) {
        const std::size_t written = std::fwrite(text, 1, length, stdout);
        return written == length ? static_cast<long>(written) : -1;
    }
    // Whatever the stream still holds goes first, so that the order of the text is kept.
    std::fflush(stdout);
    if (length > static_cast<std::size_t>(INT_MAX / 2)) return -1;
    const int count = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0);
    if (count <= 0) return -1;
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), wide.data(), count);
    std::wstring lines;
    lines.reserve(wide.size() + wide.size() / 8);
    for (const wchar_t c : wide) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    for (std::size_t done = 0; done < lines.size();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(lines.size() - done < 8192 ? lines.size() - done : 8192);
        if (!WriteConsoleW(output, lines.data() + done, chunk, &written, nullptr) || written == 0) return -1;
        done += written;
    }
    return static_cast<long>(length);
}

namespace {

constexpr DWORD kLookMilliseconds = 100;
// Input taken in one wait before the rest of it is slept: a file reaches its end at once, while input that
// never ends costs little.
constexpr DWORD kInputPerWait = 1 << 20;

// True when standard input is a real console. A character device is not enough: NUL is one too, and
// its handle is always signalled, so a wait on it would spin.
bool inputIsConsole(HANDLE input) {
    DWORD mode = 0;
    return input != INVALID_HANDLE_VALUE && input != nullptr && GetFileType(input) == FILE_TYPE_CHAR &&
           GetConsoleMode(input, &mode) != 0;
}

// When a key press is waiting on the console, consumes it and returns true; otherwise false at once.
bool consoleKeyPressed() {
    if (_kbhit() == 0) return false;
    // Extended keys arrive as two codes; consume both so that nothing is left half read.
    const int key = _getch();
    if ((key == 0 || key == 0xE0) && _kbhit() != 0) _getch();
    return true;
}

// Waits up to milliseconds for a stop request, or for the console input handle when one is given; a plain
// sleep before stop requests were ever caught.
void waitForStop(HANDLE console, DWORD milliseconds) {
    const HANDLE stop = stopWakeEvent();
    HANDLE waits[2];
    DWORD count = 0;
    if (console != nullptr) waits[count++] = console;
    if (stop != nullptr) waits[count++] = stop;
    if (count == 0) {
        Sleep(milliseconds);
    } else {
        WaitForMultipleObjects(count, waits, FALSE, milliseconds);
    }
}

DWORD lookSlice(ULONGLONG left) {
    return static_cast<DWORD>(left < kLookMilliseconds ? left : kLookMilliseconds);
}

}  // namespace

// A Windows console pipe has no signal for a gone reader: the write fails, and that is all.
void consoleIgnoreBrokenPipe() {}

bool consoleWaitForKey(std::uint32_t milliseconds) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const bool console = inputIsConsole(input);
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (stopRequested()) return false;
        if (console && consoleKeyPressed()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        const ULONGLONG left = end - now;
        if (!console) {
            waitForStop(nullptr, static_cast<DWORD>(left));
            return false;
        }
        // The console input handle is signalled while input records wait; mouse and focus records
        // signal it too, so wake at least every 100 ms and look for a key.
        waitForStop(input, lookSlice(left));
    }
}

UserWaitEnd consoleWaitForUser(std::uint32_t milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr) return UserWaitEnd::kInputEnded;
    const bool console = inputIsConsole(input);
    const bool pipe = !console && GetFileType(input) == FILE_TYPE_PIPE;
    DWORD taken = 0;
    for (;;) {
        if (stopRequested()) return UserWaitEnd::kStopRequested;
        bool tookInput = false;
        if (console) {
            if (consoleKeyPressed()) return UserWaitEnd::kKeyPressed;
        } else {
            char bytes[4096];
            DWORD waiting = sizeof bytes;
            // A pipe is asked first, so that the read below never blocks; a broken pipe is its end.
            if (pipe && PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr) == 0)
                return UserWaitEnd::kInputEnded;
            if (waiting > 0) {
                DWORD got = 0;
                const DWORD ask = waiting < sizeof bytes ? waiting : sizeof bytes;
                if (ReadFile(input, bytes, ask, &got, nullptr) == 0 || got == 0)
                    return UserWaitEnd::kInputEnded;
                taken += got;
                if (taken < kInputPerWait) continue;
                tookInput = true;
            }
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return UserWaitEnd::kTimedOut;
        const ULONGLONG left = end - now;
        if (tookInput) {
            waitForStop(nullptr, static_cast<DWORD>(left));
        } else {
            waitForStop(console ? input : nullptr, lookSlice(left));
        }
    }
}

}  // namespace platform
