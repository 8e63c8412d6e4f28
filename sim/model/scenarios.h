// The scenarios built into rorudo-sim.
#pragma once

#include <string>

namespace sim {

// A small realistic system: one controller, the group's Core device, eleven disks of mixed port types,
// sizes and vendors (one SAS, one carrying another vendor's metadata, a global spare, an unused disk),
// one SEP, and a RAID5, a RAID1 with a dedicated spare (the system volume) and a RAID0.
const char* defaultScenarioText();

// The largest configuration whose reply fits in 64 KiB and that the tool's snapshot holds whole: one
// controller, the Core device and fifteen disks, four SEPs, and as many two-disk mirrors as fit.
std::string largestScenarioText();

}  // namespace sim
