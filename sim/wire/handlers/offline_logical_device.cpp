// Command 17: take arrays off-line so that their disks can be pulled. The count at 32, the arrays'
// entries from 36. Every array must be reported (10), must not be held open (77) nor run a task (40), and
// a disk may back only arrays of the list (40: the rest of such an array would be left behind). The
// arrays leave the configuration (with every part sharing their route) until a rescan brings them back.
#include <algorithm>
#include <set>

#include "model/model_ops.h"
#include "wire/device_refs.h"
#include "wire/le.h"
#include "wire/request.h"

namespace sim {
namespace {
constexpr std::size_t kCount = 32;
constexpr std::size_t kEntries = 36;
}  // namespace

HandlerResult offlineLogicalDevice(RequestContext& context) {
    const std::uint32_t count = le::get32(context.block, kCount);
    if (!entriesFit(context.block, kEntries, count)) return {status::kInvalidParameter, {}};
    Model& model = context.model;
    std::set<std::pair<std::uint16_t, std::uint16_t>> routes;
    for (std::uint32_t i = 0; i < count; ++i) {
        const LogicalDevice* device = logicalDeviceAt(model, context.block, kEntries + kEntrySize * i);
        if (device == nullptr) return {status::kLogicalDeviceNotFound, {}};
        if (device->referenceCount != 0) return {status::kLogicalDeviceInUse, {}};
        if (device->task.kind != TaskKind::None) return {status::kDeviceBusy, {}};
        routes.insert({device->coreRoute, device->deviceRoute});
    }
    auto leaving = [&](const LogicalDevice& device) {
        return routes.count({device.coreRoute, device.deviceRoute}) != 0;
    };
    std::set<std::uint64_t> disks;
    for (const LogicalDevice& device : model.logicalDevices)
        if (leaving(device))
            for (const Element& element : device.elements) disks.insert(element.diskId);
    for (const LogicalDevice& device : model.logicalDevices)
        if (!leaving(device))
            for (const Element& element : device.elements)
                if (disks.count(element.diskId) != 0) return {status::kDeviceBusy, {}};
    for (const LogicalDevice& device : model.logicalDevices)
        if (leaving(device)) model.removedArrays.push_back(device);
    std::erase_if(model.logicalDevices, leaving);
    advanceGeneration(model);
    return {};
}

}  // namespace sim
