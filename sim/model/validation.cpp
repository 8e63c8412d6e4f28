/*
 * Checks a model in one pass and stops at its first problem, naming that problem in *error. Disks
 * must have unique non-zero ids, must not use the reserved route and must have unique route pairs;
 * SEPs share that set of route pairs. Logical devices are then checked for their route, id, level,
 * counts, elements and dedicated spares.
 */
#include "model/validation.h"

#include <cstdint>
#include <set>
#include <utility>

#include "model/array_state.h"
#include "model/level.h"
#include "model/lookups.h"

namespace sim {
namespace {

std::string routeText(std::uint16_t route) {
    return std::to_string(route);
}

}  // namespace

bool validateModel(const Model& model, std::string* error) {
    std::set<std::uint64_t> diskIds;
    // Pairs of (core route, device route) shared by disks, SEPs and logical devices, so any two of
    // them clash.
    std::set<std::pair<std::uint16_t, std::uint16_t>> routes;
    for (const Disk& disk : model.disks) {
        // A failed set insert means the id was already seen.
        if (disk.id == 0 || !diskIds.insert(disk.id).second) {
            *error = "disk ids must be non-zero and unique (route " + routeText(disk.deviceRoute) + ")";
            return false;
        }
        if (disk.deviceRoute == kNoDiskRoute) {
            *error = "disk route " + routeText(kNoDiskRoute) + " is kept for members whose disk is gone";
            return false;
        }
        if (!routes.insert({disk.coreRoute, disk.deviceRoute}).second) {
            *error =
                "two devices share route " + routeText(disk.coreRoute) + "/" + routeText(disk.deviceRoute);
            return false;
        }
    }
    for (const Sep& sep : model.seps) {
        if (!routes.insert({sep.coreRoute, sep.deviceRoute}).second) {
            *error = "two devices share route " + routeText(sep.coreRoute) + "/" + routeText(sep.deviceRoute);
            return false;
        }
    }
    std::set<std::uint64_t> deviceIds;
    for (std::size_t i = 0; i < model.logicalDevices.size(); ++i) {
        const LogicalDevice& device = model.logicalDevices[i];
        std::string where = "logical device " + routeText(device.deviceRoute);
        // Consecutive entries with the same route pair count as parts of one device and share the
        // route. A part that is not directly after the first reports its route as taken. Ids must
        // still differ for each part.
        bool secondPart = i > 0 && model.logicalDevices[i - 1].deviceRoute == device.deviceRoute &&
                          model.logicalDevices[i - 1].coreRoute == device.coreRoute;
        if (!secondPart && !routes.insert({device.coreRoute, device.deviceRoute}).second) {
            *error = where + ": its route is taken by another device";
            return false;
        }
        if (device.id == 0 || !deviceIds.insert(device.id).second) {
            *error = where + ": ids must be non-zero and unique";
            return false;
        }
        const LevelInfo* level = findLevel(device.level);
        if (level == nullptr) {
            *error = where + ": unknown level \"" + device.level + "\"";
            return false;
        }
        // The level's class code and the two counts must give back this exact level name. For
        // example, a RAID5 of 1 x 2 does not.
        if (levelName(level->classCode, device.firstCount, device.secondCount) != device.level) {
            *error = where + ": " + std::to_string(device.firstCount) + " x " +
                     std::to_string(device.secondCount) + " members do not make a " + device.level;
            return false;
        }
        if (device.elements.size() != static_cast<std::size_t>(device.firstCount) * device.secondCount) {
            *error = where + ": needs first count x second count elements";
            return false;
        }
        for (const Element& element : device.elements) {
            // A broken member may name no disk: its disk was replaced or given fresh metadata.
            if (element.diskId == kNoDisk && elementBroken(element)) continue;
            const Disk* disk = findDiskById(model, element.diskId);
            if (disk == nullptr) {
                *error = where + ": an element names an unknown disk";
                return false;
            }
            // The second test catches offset plus size wrapping around 64 bits, which the first
            // would miss. For example, offset 5 with size 6 on a capacity of 10 gives 11, which
            // exceeds 10.
            if (element.offset + element.size > disk->capacity ||
                element.offset + element.size < element.offset) {
                *error = where + ": an element lies beyond the end of disk " + routeText(disk->deviceRoute);
                return false;
            }
        }
        // Dedicated spares are checked only for naming a known disk, not for their kind or state.
        for (std::uint64_t spare : device.dedicatedSpares) {
            if (findDiskById(model, spare) == nullptr) {
                *error = where + ": a dedicated spare names an unknown disk";
                return false;
            }
        }
    }
    return true;
}

}  // namespace sim
