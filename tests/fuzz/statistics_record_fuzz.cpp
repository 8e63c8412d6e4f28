// Fuzz target: the statistics record of any length decodes and formats into the whole report, from the
// build line to the last counter (the two texts may hold any bytes, line ends included).
#include <cstddef>
#include <cstdint>
#include <string>

#include "maintenance/statistics_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DriverStatistics stats;
    decodeStatistics(data, size, &stats);
    const std::string text = formatStatistics(stats);
    const std::string last =
        "ReadCacheStrategy:            " + std::to_string(static_cast<int>(stats.readCacheStrategy)) + "\n";
    if (text.rfind("BUILD:", 0) != 0 || text.size() < last.size() ||
        text.compare(text.size() - last.size(), last.size(), last) != 0)
        __builtin_trap();
    return 0;
}
