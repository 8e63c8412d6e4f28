// Where a simulator's model comes from: the state file when it exists, else the scenario file, else
// the built-in default scenario.
#pragma once

#include <string>

#include "model/model.h"

namespace sim {

bool loadStartModel(const std::string& scenarioFile, const std::string& stateFile, Model* model,
                    std::string* error);

}  // namespace sim
