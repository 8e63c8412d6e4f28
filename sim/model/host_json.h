// The "host" object of a scenario (and of dump and the state file), to and from HostSettings.
#pragma once

#include <nlohmann/json.hpp>

#include "model/host_settings.h"

namespace sim {

nlohmann::json hostToJson(const HostSettings& host);

// Reads the keys present and keeps the defaults for the others. Throws std::runtime_error on a bad value.
void hostFromJson(const nlohmann::json& j, HostSettings* host);

}  // namespace sim
