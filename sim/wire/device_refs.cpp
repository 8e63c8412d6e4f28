/*
 * Decodes the 16-byte device entries in request payloads and answers the questions handlers ask
 * about membership and level against the model. Bounds are checked before any entry is read.
 * Entries are matched by their u64 id alone, and id 0 never names a device. listedArrays resolves
 * a whole list, stopping at the first failure, and reduces the arrays to routes that onRoutes then
 * tests.
 */
#include "wire/device_refs.h"

#include <algorithm>

#include "bytes/le.h"
#include "model/lookups.h"

namespace sim {

bool entriesFit(const std::vector<std::uint8_t>& block, std::size_t at, std::uint32_t count) {
    // Dividing the remaining size by the entry size avoids the overflow that at + count * 16 could
    // cause. For example, a 72-byte block read from 40 holds 2 entries.
    return count != 0 && at <= block.size() && (block.size() - at) / kEntrySize >= count;
}

bool diskIdsAt(const std::vector<std::uint8_t>& block, std::size_t at, std::uint32_t count,
               std::vector<std::uint64_t>* ids) {
    // Unlike entriesFit, a count of 0 passes here and reads nothing.
    if (at > block.size() || count > (block.size() - at) / kEntrySize) return false;
    for (std::uint32_t i = 0; i < count; ++i) ids->push_back(le::get64(block, at + i * kEntrySize));
    return true;
}

std::uint32_t listedArrays(Model& model, const std::vector<std::uint8_t>& block, std::size_t countAt,
                           std::size_t entriesAt, std::uint32_t (*refuse)(const LogicalDevice&),
                           std::set<ArrayRoute>* routes) {
    constexpr std::uint32_t kAccepted = 1;
    const std::uint32_t count = le::get32(block, countAt);
    // If a later entry fails, the routes of the entries before it stay in *routes.
    if (!entriesFit(block, entriesAt, count)) return status::kInvalidParameter;
    for (std::uint32_t i = 0; i < count; ++i) {
        const LogicalDevice* device = logicalDeviceAt(model, block, entriesAt + kEntrySize * i);
        if (device == nullptr) return status::kLogicalDeviceNotFound;
        if (refuse != nullptr)
            if (const std::uint32_t why = refuse(*device); why != kAccepted) return why;
        // All parts of one array share its routes, so the set holds each array once.
        routes->insert({device->coreRoute, device->deviceRoute});
    }
    return kAccepted;
}

bool onRoutes(const std::set<ArrayRoute>& routes, const LogicalDevice& device) {
    return routes.count({device.coreRoute, device.deviceRoute}) != 0;
}

LogicalDevice* logicalDeviceAt(Model& model, const std::vector<std::uint8_t>& block, std::size_t at) {
    const std::uint64_t id = le::get64(block, at);
    if (id == 0) return nullptr;
    for (LogicalDevice& device : model.logicalDevices)
        if (device.id == id) return &device;
    return nullptr;
}

Disk* diskAt(Model& model, const std::vector<std::uint8_t>& block, std::size_t at) {
    const std::uint64_t id = le::get64(block, at);
    if (id == 0) return nullptr;
    Disk* disk = findDiskById(model, id);
    // A missing disk or a Core disk gives null, just as an unknown id does.
    if (disk == nullptr || !disk->present || disk->kind == DiskKind::Core) return nullptr;
    return disk;
}

bool isForeignMetadata(const LogicalDevice& device) {
    return device.level == "LEGACY" || device.level == "PROMISE";
}

bool hasHealthyMember(const Model& model, std::uint64_t diskId) {
    // A member flagged as failed or not present does not count as healthy, and arrays with foreign
    // metadata are skipped entirely.
    constexpr std::uint32_t kFailedBits = kElementFailed | kElementNotPresent;
    for (const LogicalDevice& device : model.logicalDevices)
        if (!isForeignMetadata(device))
            for (const Element& element : device.elements)
                if (element.diskId == diskId && (element.errorBits & kFailedBits) == 0) return true;
    return false;
}

bool isMemberOf(const LogicalDevice& device, std::uint64_t diskId) {
    return std::any_of(device.elements.begin(), device.elements.end(),
                       [diskId](const Element& element) { return element.diskId == diskId; });
}

bool isRedundantLevel(const LogicalDevice& device) {
    // Levels are compared exactly, so a different case or an extra suffix does not match.
    static const char* const kRedundant[] = {"RAID1", "RAID1N", "RAID10", "RAID10N",
                                             "RAID5", "RAID50", "RAID6",  "RAID60"};
    return std::any_of(std::begin(kRedundant), std::end(kRedundant),
                       [&](const char* level) { return device.level == level; });
}

}  // namespace sim
