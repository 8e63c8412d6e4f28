// The model's clock, which drives the background tasks.
#pragma once

#include "model/model.h"

namespace sim {

// Moves the clock forward by seconds (nothing for zero or less): started tasks gain progress, and a task
// that reaches 100% completes (its array's state and elements are settled, an event is posted, the
// generation advances). A finished transform leaves only its destination.
void advanceClock(Model& model, double seconds);

}  // namespace sim
