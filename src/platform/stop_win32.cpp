// Stop requests on Windows: a console control handler. Ctrl+C and Ctrl+Break only set the stop event. The
// console's close, log-off and shut-down events end the process as soon as the handler returns, so for
// those the handler also waits until the process has finished its own exit (the system ends it anyway
// when its time limit for the event passes).
#include "platform/stop_win32.h"

#include <windows.h>

#include <cstdlib>

#include "platform/platform.h"

namespace platform {
namespace {

HANDLE gStopEvent = nullptr;
HANDLE gExitedEvent = nullptr;

void noteProcessExit() {
    if (gExitedEvent != nullptr) SetEvent(gExitedEvent);
}

BOOL WINAPI onConsoleControl(DWORD type) {
    switch (type) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            SetEvent(gStopEvent);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            SetEvent(gStopEvent);
            WaitForSingleObject(gExitedEvent, INFINITE);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void catchStopRequests() {
    if (gStopEvent != nullptr) return;
    gStopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    gExitedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (gStopEvent == nullptr || gExitedEvent == nullptr) return;
    std::atexit(noteProcessExit);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool stopRequested() {
    return gStopEvent != nullptr && WaitForSingleObject(gStopEvent, 0) == WAIT_OBJECT_0;
}

void* stopWakeEvent() {
    return gStopEvent;
}

}  // namespace platform
