// What the POSIX backend's files share about stop requests: the read end of the pipe the signal handler
// writes to, so that a wait can include it in its poll().
#pragma once

namespace platform {

// The descriptor that turns readable once a stop request has arrived; -1 before catchStopRequests.
int stopWakeDescriptor();

}  // namespace platform
