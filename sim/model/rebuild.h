// Rebuilds onto spares, as the driver starts them by itself: when a member of a redundant array fails
// while a spare is there, when a spare is assigned to an array that is already critical, and when a
// rebuild completes while the array still misses a member.
//
// The spare takes the broken member's place as the rebuild starts (the broken element is gone, the
// spare is no longer a spare) and the array stays critical until the rebuild task completes.
#pragma once

#include "model/model.h"

namespace sim {

// Starts a rebuild of a critical array without a task onto its first dedicated spare, else the first
// global spare, that is an online plain disk backing no member of the array, with a free stretch as large
// as the broken member. Posts
// the rebuild-initiated event. Returns whether a rebuild started. Does not touch the generation.
bool startRebuild(Model& model, LogicalDevice& device);

// startRebuild for every logical device; returns whether any started.
bool startRebuilds(Model& model);

}  // namespace sim
