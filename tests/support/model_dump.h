// The simulated driver's model as `rorudo-sim ctl dump` prints it, what the end-to-end tests read to see
// what a request changed, and the built-in scenario they start from when they need a changed one.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/process_runner.h"
#include "support/simulator.h"

namespace testsupport {

// The model; a failed ctl fails the calling test, output that does not parse throws.
nlohmann::json dumpModel(const Simulator& sim);

#if defined(VEZER_SOURCE_DIR)
// The simulator's built-in scenario (sim/scenarios/default.json), for a test to change and write out.
inline nlohmann::json defaultScenario() {
    return nlohmann::json::parse(readFile(std::string(VEZER_SOURCE_DIR) + "/sim/scenarios/default.json"));
}
#endif

}  // namespace testsupport
