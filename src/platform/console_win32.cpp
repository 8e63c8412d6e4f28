// The console key poll on Windows: the C runtime's keyboard functions, used only when standard input is a
// console (a redirected input has no key presses).
#include <conio.h>
#include <windows.h>

#include "platform/platform.h"

namespace platform {

// A Windows console pipe has no signal for a gone reader: the write fails, and that is all.
void consoleIgnoreBrokenPipe() {}

bool consoleKeyPressed() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr) return false;
    if (GetFileType(input) != FILE_TYPE_CHAR) return false;
    // The console input handle is signalled while input records wait. Asking it first also makes wine's
    // console read a terminal's keys, which it does only for a wait or a read, never for _kbhit alone.
    if (WaitForSingleObject(input, 0) != WAIT_OBJECT_0 || _kbhit() == 0) return false;
    // Extended keys arrive as two codes; consume both so the next poll does not see half a key.
    const int key = _getch();
    if ((key == 0 || key == 0xE0) && _kbhit() != 0) _getch();
    return true;
}

bool consoleWaitForKey(std::uint32_t milliseconds) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const bool console =
        input != INVALID_HANDLE_VALUE && input != nullptr && GetFileType(input) == FILE_TYPE_CHAR;
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (console && consoleKeyPressed()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        const ULONGLONG left = end - now;
        if (!console) {
            Sleep(static_cast<DWORD>(left));
            return false;
        }
        // The console input handle is signalled while input records wait; mouse and focus records
        // signal it too, so wake at least every 100 ms and look for a key.
        WaitForSingleObject(input, static_cast<DWORD>(left < 100 ? left : 100));
    }
}

}  // namespace platform
