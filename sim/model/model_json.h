// The model as JSON: the scenario format (docs/simulator-scenarios.md), the `dump` output and the
// --state file. Reading fills every missing field with its default, so scenarios name only what they need.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "model/model.h"

namespace sim {

nlohmann::json modelToJson(const Model& model);

// Reads a model from JSON text and validates it. On failure returns false and says why in *error.
bool modelFromJsonText(const std::string& text, Model* model, std::string* error);

std::string hexOf(const std::vector<std::uint8_t>& bytes);
bool bytesOfHex(const std::string& hex, std::vector<std::uint8_t>* bytes);

}  // namespace sim
