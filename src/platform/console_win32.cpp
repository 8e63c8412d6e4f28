// The console on Windows: the key poll through the C runtime's keyboard functions, used only when standard
// input is a console (a redirected input has no key presses), and text written to a console as UTF-16.
#include <conio.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/console_backend.h"
#include "platform/platform.h"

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

// When a key press is waiting on the console, consumes it and returns true; otherwise false at once.
bool consoleKeyPressed() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr) return false;
    if (GetFileType(input) != FILE_TYPE_CHAR) return false;
    if (_kbhit() == 0) return false;
    // Extended keys arrive as two codes; consume both so the next poll does not see half a key.
    const int key = _getch();
    if ((key == 0 || key == 0xE0) && _kbhit() != 0) _getch();
    return true;
}

}  // namespace

// A Windows console pipe has no signal for a gone reader: the write fails, and that is all.
void consoleIgnoreBrokenPipe() {}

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
