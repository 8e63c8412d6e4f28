// Command 17: take arrays off-line so that their disks can be pulled. The count at 32, the arrays'
// entries from 36. Every array must be reported (10), must not be held open (77) nor run a task (40), and
// a disk may back only arrays of the list (40: the rest of such an array would be left behind). The
// arrays leave the configuration (with every part sharing their route) until a rescan brings them back.
#include <algorithm>
#include <set>

#include "model/changes.h"
#include "wire/device_refs.h"
#include "wire/request.h"

namespace sim {
namespace {

constexpr std::size_t kCount = 32;
constexpr std::size_t kEntries = 36;

std::uint32_t refuseBusy(const LogicalDevice& device) {
    if (device.referenceCount != 0) return status::kLogicalDeviceInUse;
    if (device.task.kind != TaskKind::None) return status::kDeviceBusy;
    return status::kSuccess;
}

}  // namespace

HandlerResult offlineLogicalDevice(RequestContext& context) {
    Model& model = context.model;
    std::set<ArrayRoute> routes;
    if (const std::uint32_t why = listedArrays(model, context.block, kCount, kEntries, refuseBusy, &routes);
        why != status::kSuccess)
        return {why, {}};
    auto leaving = [&](const LogicalDevice& device) { return onRoutes(routes, device); };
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
