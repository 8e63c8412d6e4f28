// Fuzz target: the statistics record of any length decodes and formats into the report's 120 lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "maintenance/statistics_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DriverStatistics stats;
    decodeStatistics(data, size, &stats);
    const std::string text = formatStatistics(stats);
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (lines != 120) __builtin_trap();
    return 0;
}
