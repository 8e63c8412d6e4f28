// The driver's statistics record as the simulator keeps it: the fields of the record by name, their
// offsets and widths, and the counters that move as the simulated driver serves work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/model.h"

namespace sim {

struct StatisticsField {
    const char* name;
    std::size_t offset;
    std::size_t width;  // 4 or 8
};

// Every counter of the record, in record order; WorstLatencyLower0 .. WorstLatencyLower31 are the 32
// entries of that array.
const StatisticsField* findStatisticsField(const std::string& name);
const StatisticsField* statisticsFields(std::size_t* count);

inline constexpr std::size_t kStatisticsRecordBytes = 656;

// Adds amount to the named counter.
void countStatistic(Model& model, const char* name, std::uint64_t amount);

// The work the driver serves: one request reaching a handler, and sectors moved to or from a device.
void countRequest(Model& model);
void countSectorsRead(Model& model, std::uint64_t bytes);
void countSectorsWritten(Model& model, std::uint64_t bytes);

}  // namespace sim
