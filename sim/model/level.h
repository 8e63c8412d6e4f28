// RAID levels of the model and the driver's class code for each. The driver names a logical device's
// level from its class code and its two counts (spans, members per span); this table is the inverse.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

struct LevelInfo {
    const char* name;
    std::uint32_t classCode;
};

// The level of the given name, or nullptr when the name is not a level.
const LevelInfo* findLevel(const std::string& name);

// The level name the driver's class code and counts give (the tool's naming rule), "UNKNOWN" when none.
std::string levelName(std::uint32_t classCode, std::uint32_t firstCount, std::uint32_t secondCount);

}  // namespace sim
