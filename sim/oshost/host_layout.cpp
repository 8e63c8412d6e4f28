#include "oshost/host_layout.h"

namespace sim {
namespace {

// The arrays the driver exposes to the host, one each, in model order: logical devices without a parent,
// less the second part of an array (a transform's destination, which follows its source under the same
// route and is no disk of its own until the transform completes).
std::vector<const LogicalDevice*> exposedArrays(const Model& model) {
    std::vector<const LogicalDevice*> arrays;
    const LogicalDevice* previous = nullptr;
    for (const LogicalDevice& device : model.logicalDevices) {
        const bool secondPart = previous != nullptr && previous->deviceRoute == device.deviceRoute &&
                                previous->coreRoute == device.coreRoute;
        previous = &device;
        if (device.parents.empty() && !secondPart) arrays.push_back(&device);
    }
    return arrays;
}
bool isHidden(const LogicalDevice& device) {
    return (device.attributes & kAttributeHidden) != 0;
}

// The volumes before hiding is applied: each with the device routes of its arrays (none: the plain disk).
std::vector<HostVolume> configuredVolumes(const Model& model) {
    if (!model.host.volumes.empty()) return model.host.volumes;
    HostVolume system{'C', {}};
    std::vector<HostVolume> others;
    char next = 'D';
    for (const LogicalDevice* device : exposedArrays(model)) {
        if (device->systemVolume) {
            system.arrays.push_back(device->deviceRoute);
        } else if (next <= 'Z') {
            others.push_back(HostVolume{next++, {device->deviceRoute}});
        }
    }
    std::vector<HostVolume> volumes{system};
    volumes.insert(volumes.end(), others.begin(), others.end());
    return volumes;
}

}  // namespace

int plainDiskPort(const Model& model) {
    return model.host.scsiPort == 0 ? 1 : 0;
}

std::vector<PhysicalDrive> physicalDrives(const Model& model) {
    std::vector<PhysicalDrive> drives;
    for (const LogicalDevice* device : exposedArrays(model)) {
        if (isHidden(*device)) continue;
        drives.push_back(PhysicalDrive{model.host.scsiPort, static_cast<std::uint8_t>(drives.size()),
                                       device->deviceRoute, device->capacity});
    }
    drives.push_back(PhysicalDrive{plainDiskPort(model), 0, -1, 976773168});
    return drives;
}

std::vector<VolumeLayout> volumeLayouts(const Model& model) {
    const std::vector<PhysicalDrive> drives = physicalDrives(model);
    std::vector<VolumeLayout> layouts;
    for (const HostVolume& volume : configuredVolumes(model)) {
        VolumeLayout layout{volume.letter, {}, {}, volume.fault};
        if (volume.arrays.empty()) {
            layout.disks.push_back(static_cast<int>(drives.size() - 1));
            layout.sizes.push_back(drives.back().sectors * 512);
        }
        for (std::uint16_t array : volume.arrays) {
            for (std::size_t n = 0; n < drives.size(); ++n) {
                if (drives[n].array != array) continue;
                layout.disks.push_back(static_cast<int>(n));
                layout.sizes.push_back(drives[n].sectors * 512);
            }
        }
        if (!layout.disks.empty()) layouts.push_back(layout);
    }
    return layouts;
}

}  // namespace sim
