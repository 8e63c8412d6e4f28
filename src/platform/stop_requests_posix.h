// What the POSIX backend's files share about stop requests: the read end of the pipe the signal handler
// writes to, so that a wait can include it in its poll().
#pragma once

namespace platform {

// The descriptor that turns readable when a stop request arrives; -1 before the first catchStopRequests.
// What it holds may be read and dropped: stopRequested, not the pipe, says whether a request is noted.
int stopWakeDescriptor();

}  // namespace platform
