/*
 * Collects the configuration device, a Device<core>_<device> name for each present disk, logical
 * device and SEP, and the host's device names into one sorted set.
 */
#include "wire/device_names.h"

#include "oshost/os_devices.h"
#include "wire/device_engine.h"

namespace sim {

std::set<std::string> deviceNames(const Model& model) {
    std::set<std::string> names = {kConfigDevice};
    auto add = [&](std::uint16_t core, std::uint16_t device) {
        // A device route of 0 means there is no route device, so no name is added for it.
        if (device != 0) names.insert("Device" + std::to_string(core) + "_" + std::to_string(device));
    };
    for (const Disk& disk : model.disks)
        if (disk.present) add(disk.coreRoute, disk.deviceRoute);
    for (const LogicalDevice& device : model.logicalDevices) add(device.coreRoute, device.deviceRoute);
    for (const Sep& sep : model.seps) add(sep.coreRoute, sep.deviceRoute);
    names.merge(osDeviceNames(model));
    return names;
}

}  // namespace sim
