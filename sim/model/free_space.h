// The free space of a disk: its capacity less the elements of every logical device on it.
#pragma once

#include <cstdint>
#include <vector>

#include "model/model.h"

namespace sim {

struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The unused stretches of the disk, in offset order; none is empty.
std::vector<Extent> freeExtents(const Model& model, const Disk& disk);
std::uint64_t largestFree(const Model& model, const Disk& disk);
std::uint64_t totalFree(const Model& model, const Disk& disk);

}  // namespace sim
