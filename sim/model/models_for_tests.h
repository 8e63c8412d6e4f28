// Models for the model's own tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
#include "model/model_json.h"
#include "model/scenarios.h"

namespace sim {

// The built-in default scenario, loaded (a failure to load fails the test).
inline Model defaultModel() {
    Model model;
    std::string error;
    EXPECT_TRUE(modelFromJsonText(defaultScenarioText(), &model, &error)) << error;
    return model;
}

}  // namespace sim
