// Stop requests on Windows. While they are caught, a console control event (Ctrl-C, Ctrl-Break, the
// console's close, a log-off, a shutdown) only notes itself and sets the wake event; releasing the catch
// then ends the process as the default handler would have. The system ends the process once a handler of
// the close, log-off and shutdown events returns, so that handler waits until the process ends: by the
// release or by its exit (the system ends it anyway when its time limit for the event passes).
#include "platform/stop_requests_win32.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {
namespace {

// What the default handler gives as the exit code of a process ended by a control event.
constexpr UINT kInterruptedExitCode = 0xC000013A;  // STATUS_CONTROL_C_EXIT

std::atomic<bool> noted{false};
bool catching = false;
HANDLE wakeEvent = nullptr;    // set while a request is noted
HANDLE endingEvent = nullptr;  // set once the process ends, for a handler that must not return before

void noteProcessEnd() {
    if (endingEvent != nullptr) SetEvent(endingEvent);
}

BOOL WINAPI onControlEvent(DWORD type) {
    const bool ending = type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT;
    if (!ending && type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
    // A second interrupt goes on to the default handler, which ends the process at once.
    if (noted.exchange(true) && !ending) return FALSE;
    if (wakeEvent != nullptr) SetEvent(wakeEvent);
    if (!ending) return TRUE;
    if (endingEvent != nullptr) WaitForSingleObject(endingEvent, INFINITE);
    return FALSE;
}

}  // namespace

HANDLE stopWakeEvent() {
    return wakeEvent;
}

void catchStopRequests() {
    if (catching) return;
    catching = true;
    if (wakeEvent == nullptr) {
        wakeEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        endingEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        std::atexit(noteProcessEnd);
    }
    if (wakeEvent != nullptr) ResetEvent(wakeEvent);
    noted = false;
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

bool stopRequested() {
    return noted;
}

void releaseStopRequests() {
    if (!catching) return;
    catching = false;
    SetConsoleCtrlHandler(onControlEvent, FALSE);
    if (noted) {
        std::fflush(stdout);
        noteProcessEnd();
        ExitProcess(kInterruptedExitCode);
    }
    if (wakeEvent != nullptr) ResetEvent(wakeEvent);
}

}  // namespace platform
