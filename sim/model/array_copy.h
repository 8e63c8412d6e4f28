// Copying one logical device onto another, as the driver does for the copy request.
//
// While a copy runs both arrays carry a copy task and the same link: copySource is the source's id,
// copyDestination the destination's. The source's task moves with the clock and the destination's shows
// the same state and progress. When the copy completes the arrays are unlinked (links and tasks cleared)
// if the copy request asked for it; otherwise they stay linked with a completed copy task until the task
// is removed (command 34) or one of them is deleted.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace sim {

// Links source and destination and starts the copy task on both. Returns 1, 10 when either id names no
// device, 7 when they are the same, 40 when either runs a task, 4 when the destination is smaller than the
// source. On success the generation advances.
std::uint32_t startCopy(Model& model, std::uint64_t sourceId, std::uint64_t destinationId,
                        std::uint32_t priority, bool unlinkWhenDone);

// The other array of the copy that device takes part in, or nullptr.
LogicalDevice* copyPartner(Model& model, const LogicalDevice& device);

// Shows the source's copy task (state and progress) on its destination.
void followCopy(Model& model, const LogicalDevice& source);

// Ends a copy that reached 100%: unlinks the pair when the copy asked for it, else leaves both linked with
// a completed task. The caller posts the event and advances the generation.
void completeCopy(Model& model, LogicalDevice& source);

// Clears the link and the copy task of the device and of its partner.
void unlinkCopy(Model& model, LogicalDevice& device);

}  // namespace sim
