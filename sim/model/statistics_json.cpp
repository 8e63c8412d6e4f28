/*
 * Converts the driver statistics record to JSON and back, with "build", "hardware" and "counters"
 * keys. Reading sets only the keys present, so absent ones keep the values already in the record.
 */
#include "model/statistics_json.h"

#include <stdexcept>

#include "model/driver_statistics.h"

namespace sim {

nlohmann::json statisticsToJson(const DriverStatistics& statistics) {
    nlohmann::json counters = nlohmann::json::object();
    for (const auto& [name, value] : statistics.counters) counters[name] = value;
    return {{"build", statistics.build}, {"hardware", statistics.hardware}, {"counters", counters}};
}

void statisticsFromJson(const nlohmann::json& j, DriverStatistics* statistics) {
    if (j.contains("build")) statistics->build = j.at("build").get<std::string>();
    if (j.contains("hardware")) statistics->hardware = j.at("hardware").get<std::string>();
    if (!j.contains("counters")) return;
    for (const auto& [name, value] : j.at("counters").items()) {
        // A counter name unknown to findStatisticsField throws, and counters read before it stay
        // set.
        if (findStatisticsField(name) == nullptr)
            throw std::runtime_error("\"" + name + "\" is not a statistics counter");
        statistics->counters[name] = value.get<std::uint64_t>();
    }
}

}  // namespace sim
