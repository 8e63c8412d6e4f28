// Where the simulated host puts the driver's arrays: physical drive numbers, SCSI addresses and the
// volumes with their disks. Derived from the model each time, so hiding an array takes its drive away.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

namespace sim {

struct PhysicalDrive {
    int port = 0;
    std::uint8_t targetId = 0;
    int array = -1;  // the array's device route, or -1 for the plain disk
    std::uint64_t sectors = 0;
};

struct VolumeLayout {
    char letter = 'C';
    std::vector<int> disks;            // physical drive numbers, in extent order
    std::vector<std::uint64_t> sizes;  // bytes of each extent
    std::string fault;                 // HostVolume::fault
};

// The port of the plain disk's adapter: 0, or 1 when the driver's adapter is on port 0.
int plainDiskPort(const Model& model);

// Physical drives 0, 1, ...: the arrays that are not hidden in model order, then the plain disk. An array
// is one drive also while a transform runs on it (its two parts share the drive).
std::vector<PhysicalDrive> physicalDrives(const Model& model);

// The volumes served: the scenario's, or C: over the system arrays (the plain disk when there are none)
// and D:, E:, ... one per other array. A volume whose arrays are all hidden is not there.
std::vector<VolumeLayout> volumeLayouts(const Model& model);

}  // namespace sim
