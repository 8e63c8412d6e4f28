// What the Windows backend's files share about stop requests: the event the console control handler sets,
// so that a wait can include it.
#pragma once

#include <windows.h>

namespace platform {

// The manual-reset event that is set while a stop request is noted; null before the first
// catchStopRequests.
HANDLE stopWakeEvent();

}  // namespace platform
