// Copying one logical device onto another, as the driver does for the copy request.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace sim {

// Links source and destination and starts the copy task on the destination. Returns 1, 10 when either id
// names no device, 7 when they are the same, 40 when either runs a task, 4 when the destination is smaller
// than the source. On success the generation advances.
std::uint32_t startCopy(Model& model, std::uint64_t sourceId, std::uint64_t destinationId,
                        std::uint32_t priority);

}  // namespace sim
