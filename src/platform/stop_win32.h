// What the Windows backend's files share about stop requests: the event the console control handler
// sets, so that a wait can include it.
#pragma once

namespace platform {

// The manual-reset event (a HANDLE) that is set once a stop request has arrived; null before
// catchStopRequests.
void* stopWakeEvent();

}  // namespace platform
