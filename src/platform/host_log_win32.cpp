// The host's own log on Windows: the Application event log under the source "vezer". Without a message
// file registered for the source, the event viewer shows the text as the event's one insertion string.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

namespace {
// The event identifier of every entry: the text says what happened.
constexpr DWORD kHostLogEventId = 1;
}  // namespace

void hostLogWrite(HostLogLevel level, const char* text) {
    static HANDLE source = nullptr;
    if (source == nullptr) source = RegisterEventSourceA(nullptr, "vezer");
    if (source == nullptr) return;
    const char* strings[1] = {text != nullptr ? text : ""};
    const WORD type = level == HostLogLevel::kError ? EVENTLOG_ERROR_TYPE : EVENTLOG_INFORMATION_TYPE;
    ReportEventA(source, type, 0, kHostLogEventId, nullptr, 1, 0, strings, nullptr);
}

}  // namespace platform
