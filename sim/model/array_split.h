// Splitting a mirrored logical device in two, as the driver does for the split request.
#pragma once

#include <cstdint>
#include <vector>

#include "model/model.h"

namespace sim {

// Splits the device with this id: the disks (an empty list: the last member of every mirror group) leave
// it and become a new device of their own, hidden from the operating system when hide is set. The same
// number of disks must come from every mirror group and every group must keep one. Returns 1, 10 for an
// unknown device, 43 for a level without mirrors, 40 while it runs a task, 7 for a selection the groups
// cannot give. On success the generation advances.
std::uint32_t splitLogicalDevice(Model& model, std::uint64_t id, const std::vector<std::uint64_t>& disks,
                                 bool hide);

}  // namespace sim
