// Finding the model's devices by id or route. Each returns nullptr when the model has no such device.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace sim {

Disk* findDiskById(Model& model, std::uint64_t id);
const Disk* findDiskById(const Model& model, std::uint64_t id);
// The first disk (of any kind, present or not) with this device route.
Disk* findDiskByRoute(Model& model, std::uint16_t deviceRoute);
const LogicalDevice* findLogicalDeviceById(const Model& model, std::uint64_t id);

}  // namespace sim
