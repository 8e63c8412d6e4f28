/*
 * Linear scans of the model's vectors that return a pointer to the first match. The pointers point
 * into the vectors, so growing a vector afterwards can leave them dangling.
 */
#include "model/lookups.h"

namespace sim {

Disk* findDiskById(Model& model, std::uint64_t id) {
    for (Disk& disk : model.disks)
        if (disk.id == id) return &disk;
    return nullptr;
}

const Disk* findDiskById(const Model& model, std::uint64_t id) {
    for (const Disk& disk : model.disks)
        if (disk.id == id) return &disk;
    return nullptr;
}

Disk* findDiskByRoute(Model& model, std::uint16_t deviceRoute) {
    for (Disk& disk : model.disks)
        if (disk.deviceRoute == deviceRoute) return &disk;
    return nullptr;
}

const LogicalDevice* findLogicalDeviceById(const Model& model, std::uint64_t id) {
    for (const LogicalDevice& device : model.logicalDevices)
        if (device.id == id) return &device;
    return nullptr;
}

}  // namespace sim
