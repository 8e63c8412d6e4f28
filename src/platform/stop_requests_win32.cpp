// Stop requests and the wait for the user on Windows. While stop requests are held, a console control
// event (Ctrl-C, Ctrl-Break, the console's close, a log-off, a shutdown) only records itself and wakes
// the wait; releasing the hold then ends the process as the default handler would have. The system ends
// the process once a handler of the close, log-off and shutdown events returns, so that handler waits
// (within the few seconds the system allows) for the release.
#include <conio.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "platform/platform.h"

namespace platform {
namespace {

// What the default handler gives as the exit code of a process ended by a control event.
constexpr UINT kInterruptedExitCode = 0xC000013A;  // STATUS_CONTROL_C_EXIT
constexpr DWORD kEndingEventWaitMilliseconds = 4500;
constexpr DWORD kPipeCheckMilliseconds = 100;
// Input taken in one wait before the rest of it is slept: a file reaches its end at once, while input that
// never ends costs little.
constexpr DWORD kInputPerWait = 1 << 20;

std::atomic<bool> held{false};
HANDLE wakeEvent = nullptr;      // set when a request is held
HANDLE releasedEvent = nullptr;  // set by the release, for a handler that must not return before it

BOOL WINAPI onControlEvent(DWORD type) {
    // A second request goes on to the default handler, which ends the process at once.
    if (held.exchange(true)) return FALSE;
    if (wakeEvent != nullptr) SetEvent(wakeEvent);
    const bool ending = type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT;
    if (!ending) return TRUE;
    if (releasedEvent != nullptr) WaitForSingleObject(releasedEvent, kEndingEventWaitMilliseconds);
    return FALSE;
}

bool holding = false;

// Waits up to milliseconds for a held request; without a hold it is a plain sleep.
void pause(DWORD milliseconds) {
    if (wakeEvent != nullptr) {
        WaitForSingleObject(wakeEvent, milliseconds);
    } else {
        Sleep(milliseconds);
    }
}

}  // namespace

void holdStopRequests() {
    if (holding) return;
    holding = true;
    held = false;
    wakeEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    releasedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

bool stopRequestHeld() {
    return held;
}

void releaseStopRequests() {
    if (!holding) return;
    holding = false;
    SetConsoleCtrlHandler(onControlEvent, FALSE);
    if (held) {
        std::fflush(stdout);
        if (releasedEvent != nullptr) SetEvent(releasedEvent);
        ExitProcess(kInterruptedExitCode);
    }
    for (HANDLE* event : {&wakeEvent, &releasedEvent}) {
        if (*event != nullptr) CloseHandle(*event);
        *event = nullptr;
    }
}

UserWaitEnd consoleWaitForUser(std::uint32_t milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr) return UserWaitEnd::kInputEnded;
    DWORD mode = 0;
    const bool console = GetConsoleMode(input, &mode) != 0;
    const bool pipe = !console && GetFileType(input) == FILE_TYPE_PIPE;
    DWORD taken = 0;
    for (;;) {
        if (held) return UserWaitEnd::kStopRequested;
        bool tookInput = false;
        if (console) {
            if (_kbhit() != 0) {
                // Extended keys arrive as two codes; consume both so that nothing is left half read.
                const int key = _getch();
                if ((key == 0 || key == 0xE0) && _kbhit() != 0) _getch();
                return UserWaitEnd::kKeyPressed;
            }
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
            pause(static_cast<DWORD>(left));
        } else if (console) {
            // The console input handle is signalled by mouse and focus records too: look every 100 ms.
            WaitForSingleObject(
                input, static_cast<DWORD>(left < kPipeCheckMilliseconds ? left : kPipeCheckMilliseconds));
        } else {
            pause(static_cast<DWORD>(left < kPipeCheckMilliseconds ? left : kPipeCheckMilliseconds));
        }
    }
}

}  // namespace platform
