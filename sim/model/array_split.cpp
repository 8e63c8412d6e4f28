/*
 * Splits a mirrored logical device by moving chosen elements into a new device. splitLogicalDevice
 * finds the source and marks the leaving elements, either by the given disk ids or, with none
 * given, the last member of each mirror group. It then checks that every group gives up the same
 * nonzero count and keeps at least one element. The new device takes the source's core route,
 * capacity and cache flags, a free device route and an unused id. Both devices get a level
 * recomputed from their new widths, and the generation advances once.
 */
#include "model/array_split.h"

#include <algorithm>

#include "model/array_create.h"
#include "model/changes.h"
#include "model/level.h"

namespace sim {
namespace {

constexpr std::uint32_t kSuccess = 1;
constexpr std::uint32_t kInvalidParameter = 7;
constexpr std::uint32_t kLogicalDeviceNotFound = 10;
constexpr std::uint32_t kBusy = 40;
constexpr std::uint32_t kNotSupported = 43;
// The mirror-stripe class code, used only to ask levelName for a level.
constexpr std::uint32_t kMirrorStripe = 7158;

bool mirrored(const std::string& level) {
    return level == "RAID1" || level == "RAID1N" || level == "RAID10" || level == "RAID10N";
}

// The level of a mirror-stripe layout; a single disk is a volume.
std::string layoutLevel(std::uint32_t legs, std::uint32_t width) {
    // A 1 × 1 layout becomes VOLUME rather than a levelName result: splitting a two-disk RAID1
    // leaves two volumes.
    return legs == 1 && width == 1 ? "VOLUME" : levelName(kMirrorStripe, legs, width);
}

std::uint16_t freeDeviceRoute(const Model& model, std::uint16_t coreRoute) {
    // Tries routes upward from 1, rescanning logical devices, disks and SEPs of the core route for
    // each candidate.
    std::uint16_t route = 1;
    for (;;) {
        bool taken = false;
        for (const LogicalDevice& device : model.logicalDevices)
            taken = taken || (device.coreRoute == coreRoute && device.deviceRoute == route);
        for (const Disk& disk : model.disks)
            taken = taken || (disk.coreRoute == coreRoute && disk.deviceRoute == route);
        for (const Sep& sep : model.seps)
            taken = taken || (sep.coreRoute == coreRoute && sep.deviceRoute == route);
        if (!taken) return route;
        ++route;
    }
}

}  // namespace

std::uint32_t splitLogicalDevice(Model& model, std::uint64_t id, const std::vector<std::uint64_t>& disks,
                                 bool hide) {
    auto source = std::find_if(model.logicalDevices.begin(), model.logicalDevices.end(),
                               [id](const LogicalDevice& device) { return device.id == id; });
    if (source == model.logicalDevices.end()) return kLogicalDeviceNotFound;
    if (!mirrored(source->level)) return kNotSupported;
    if (source->task.kind != TaskKind::None) return kBusy;
    // Elements are stored leg by leg, width members each, so member m of leg l sits at l × width +
    // m.
    const std::uint32_t legs = source->firstCount;
    const std::uint32_t width = source->secondCount;

    // Which elements leave, group by group.
    std::vector<bool> leaves(source->elements.size(), false);
    if (disks.empty()) {
        // With 3 legs of width 2, elements 1, 3 and 5 leave.
        for (std::uint32_t leg = 0; leg < legs; ++leg) leaves[leg * width + width - 1] = true;
    } else {
        for (std::uint64_t disk : disks) {
            auto element = std::find_if(source->elements.begin(), source->elements.end(),
                                        [disk](const Element& e) { return e.diskId == disk; });
            // A disk that is not a member gives 7 before anything in the model has changed.
            if (element == source->elements.end()) return kInvalidParameter;
            // A disk listed twice marks the same element only once.
            leaves[static_cast<std::size_t>(element - source->elements.begin())] = true;
        }
    }
    std::uint32_t taken = 0;
    for (std::uint32_t leg = 0; leg < legs; ++leg) {
        std::uint32_t count = 0;
        for (std::uint32_t member = 0; member < width; ++member)
            count += leaves[leg * width + member] ? 1 : 0;
        // The first group's count becomes the width of the new device.
        if (leg == 0) taken = count;
        // Every group must lose the same count, at least one and fewer than its width: in a RAID10
        // of 2 legs of width 3, taking one disk from leg 0 and two from leg 1 gives 7.
        if (count == 0 || count != taken || count >= width) return kInvalidParameter;
    }

    LogicalDevice split;
    split.coreRoute = source->coreRoute;
    split.deviceRoute = freeDeviceRoute(model, source->coreRoute);
    split.id = unusedLogicalDeviceId(model);
    split.firstCount = legs;
    split.secondCount = taken;
    split.level = layoutLevel(legs, taken);
    split.capacity = source->capacity;
    split.cacheFlags = source->cacheFlags;
    split.attributes = hide ? kAttributeHidden : 0;
    // One past the current generation, set before advanceGeneration runs.
    split.generation = model.generation + 1;
    std::vector<Element> kept;
    for (std::size_t i = 0; i < source->elements.size(); ++i)
        (leaves[i] ? split.elements : kept).push_back(source->elements[i]);
    source->elements = std::move(kept);
    source->secondCount = width - taken;
    source->level = layoutLevel(legs, width - taken);
    // Appended only after the last use of source, since push_back may reallocate and invalidate
    // that iterator.
    model.logicalDevices.push_back(std::move(split));
    advanceGeneration(model);
    return kSuccess;
}

}  // namespace sim
