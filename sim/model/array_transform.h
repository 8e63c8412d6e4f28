// Transforming a logical device into a new layout, as the driver does for the transform and
// transform-information requests. While the transform runs the device has two parts under one route: the
// source, carrying the transform task, and the destination that follows it; when the task completes only
// the destination stays (clock.h).
#pragma once

#include <cstdint>

#include "model/array_create.h"
#include "model/model.h"

namespace sim {

// The largest size (MiB) the new layout can have, the source's own extents counted as free, in *largest.
// Returns 1, 10 when no device has sourceId, or the refusal of checkCreatePlan.
std::uint32_t transformInformation(const Model& model, std::uint64_t sourceId, const CreatePlan& plan,
                                   std::uint64_t* largest);

// Starts the transform: 10 for an unknown source, 40 when it already runs a task, else the refusals of
// fitCreatePlan with the source's extents counted as free. On success the destination part follows the
// source, the source's transform task is started and the generation advances.
std::uint32_t startTransform(Model& model, std::uint64_t sourceId, const CreatePlan& plan);

}  // namespace sim
