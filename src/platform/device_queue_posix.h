// The per-thread queue of finished transfers on POSIX hosts. A transfer is carried out at once inside
// deviceStartTransfer; its completion waits here until the thread's next alertable wait runs it, as a
// Windows completion routine waits for an alertable wait.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform::detail {

// True when this thread's queue can take one more completion. Checked before a transfer moves any bytes,
// so that a transfer that cannot be reported is refused instead.
bool completionQueueHasRoom();

// Queues completion(errorCode, byteCount, context) for this thread's next alertable wait. The caller has
// checked completionQueueHasRoom().
void queueCompletion(TransferCompletion completion, std::uint32_t errorCode, std::uint32_t byteCount,
                     void* context);

}  // namespace platform::detail
