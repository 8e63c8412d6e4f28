// The scenario key "driverStatistics": the statistics record's texts and counters.
#pragma once

#include <nlohmann/json.hpp>

#include "model/model.h"

namespace sim {

nlohmann::json statisticsToJson(const DriverStatistics& statistics);
// Throws std::runtime_error for a counter the record does not have.
void statisticsFromJson(const nlohmann::json& j, DriverStatistics* statistics);

}  // namespace sim
