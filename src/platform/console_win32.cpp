// The console waits on Windows: the C runtime's keyboard functions when standard input is a console, a
// look at a pipe or a read of a file when it is not. Every wait watches the stop request event too, so that
// an interrupt, Ctrl-Break or the console's close ends it at once.
#include <conio.h>
#include <windows.h>

#include "platform/platform.h"
#include "platform/stop_requests_win32.h"

namespace platform {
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
