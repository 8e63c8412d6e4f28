// The model the simulator's fuzz targets start every input from: the default scenario, read once.
#pragma once

#include <cstdlib>
#include <string>

#include "model/model_json.h"
#include "model/scenarios.h"

namespace sim {

inline const Model& fuzzStartModel() {
    static const Model model = [] {
        Model loaded;
        std::string error;
        if (!modelFromJsonText(defaultScenarioText(), &loaded, &error)) std::abort();
        return loaded;
    }();
    return model;
}

}  // namespace sim
