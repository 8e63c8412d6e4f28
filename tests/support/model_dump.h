// The simulated driver's model as `rorudo-sim ctl dump` prints it: what the end-to-end tests read to see
// what a request changed.
#pragma once

#include <nlohmann/json.hpp>

#include "support/simulator.h"

namespace testsupport {

// The model; a failed ctl fails the calling test, output that does not parse throws.
nlohmann::json dumpModel(const Simulator& sim);

}  // namespace testsupport
