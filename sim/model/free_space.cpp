/*
 * Finds a disk's unused stretches by gathering the extent of every logical device element that
 * sits on it, sorting them by offset and walking a cursor from sector 0 that emits each gap found
 * before an extent and the tail after the last one. largestFree and totalFree each rebuild that
 * list and reduce it to its biggest or summed size.
 */
#include "model/free_space.h"

#include <algorithm>

namespace sim {

std::vector<Extent> freeExtents(const Model& model, const Disk& disk) {
    std::vector<Extent> used;
    for (const LogicalDevice& device : model.logicalDevices)
        for (const Element& element : device.elements)
            if (element.diskId == disk.id && element.size > 0) used.push_back({element.offset, element.size});
    std::sort(used.begin(), used.end(), [](const Extent& a, const Extent& b) { return a.offset < b.offset; });
    std::vector<Extent> gaps;
    std::uint64_t cursor = 0;
    for (const Extent& extent : used) {
        // The gap is cut at the capacity, so an element lying past the disk's end adds no space
        // beyond it.
        if (extent.offset > cursor) gaps.push_back({cursor, std::min(extent.offset, disk.capacity) - cursor});
        // Taking the max merges overlapping elements: extents (100,100) and (150,100) move the
        // cursor to 200 and then 250, so no gap opens between them.
        cursor = std::max(cursor, extent.offset + extent.size);
        if (cursor >= disk.capacity) break;
    }
    if (cursor < disk.capacity) gaps.push_back({cursor, disk.capacity - cursor});
    std::erase_if(gaps, [](const Extent& gap) { return gap.size == 0; });
    return gaps;
}

std::uint64_t largestFree(const Model& model, const Disk& disk) {
    std::uint64_t largest = 0;
    for (const Extent& extent : freeExtents(model, disk)) largest = std::max(largest, extent.size);
    return largest;
}

std::uint64_t totalFree(const Model& model, const Disk& disk) {
    std::uint64_t total = 0;
    for (const Extent& extent : freeExtents(model, disk)) total += extent.size;
    return total;
}

}  // namespace sim
