// The driver statistics as a JSON document ("-M -gs --json", schema "vezer.statistics/1"): every counter
// of the record exactly as the driver keeps it, by the record's field names. docs/json.md describes it.
#pragma once

#include <cstdint>
#include <string>

#include "maintenance/statistics_record.h"

inline constexpr char kStatisticsSchema[] = "vezer.statistics/1";

// The group object: {"group": N, "build", "hardware", "runMode", "debugMode", "hostTotalBytes",
// "diskTotalBytes", "counters": {...}}.
std::string statisticsGroupJson(std::uint32_t group, const DriverStatistics& stats);
