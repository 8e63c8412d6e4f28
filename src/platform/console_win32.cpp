// The console key poll on Windows: the C runtime's keyboard functions, used only when standard input is a
// console (a redirected input has no key presses).
#include <conio.h>
#include <windows.h>

#include "platform/platform.h"
#include "platform/stop_win32.h"

namespace platform {

// A Windows console pipe has no signal for a gone reader: the write fails, and that is all.
void consoleIgnoreBrokenPipe() {}

namespace {

// True when standard input is a real console. A character device is not enough: NUL is one too, and
// its handle is always signalled, so a wait on it would spin.
bool inputIsConsole(HANDLE input) {
    DWORD mode = 0;
    return input != INVALID_HANDLE_VALUE && input != nullptr && GetFileType(input) == FILE_TYPE_CHAR &&
           GetConsoleMode(input, &mode) != 0;
}

}  // namespace

bool consoleKeyPressed() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!inputIsConsole(input)) return false;
    if (_kbhit() == 0) return false;
    // Extended keys arrive as two codes; consume both so the next poll does not see half a key.
    const int key = _getch();
    if ((key == 0 || key == 0xE0) && _kbhit() != 0) _getch();
    return true;
}

bool consoleWaitForKey(std::uint32_t milliseconds) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const bool console = inputIsConsole(input);
    const HANDLE stop = static_cast<HANDLE>(stopWakeEvent());
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (stopRequested()) return false;
        if (console && consoleKeyPressed()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        const ULONGLONG left = end - now;
        if (!console) {
            if (stop == nullptr)
                Sleep(static_cast<DWORD>(left));
            else
                WaitForSingleObject(stop, static_cast<DWORD>(left));
            return false;
        }
        // The console input handle is signalled while input records wait; mouse and focus records
        // signal it too, so wake at least every 100 ms and look for a key.
        const HANDLE waits[2] = {input, stop};
        WaitForMultipleObjects(stop == nullptr ? 1 : 2, waits, FALSE,
                               static_cast<DWORD>(left < 100 ? left : 100));
    }
}

}  // namespace platform
