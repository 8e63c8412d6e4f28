// Command 3: delete arrays. 0 at 32, the count at 36, the arrays' entries from 40. Every entry must name
// a reported array (10 otherwise) and nothing is deleted unless all are. A deleted array takes every part
// that shares its route with it, frees the extents of its members and its route device, and is dropped
// from other arrays' parent and copy references.
#include <algorithm>
#include <set>

#include "model/changes.h"
#include "wire/device_refs.h"
#include "wire/request.h"

namespace sim {
namespace {
constexpr std::size_t kCount = 36;
constexpr std::size_t kEntries = 40;
}  // namespace

HandlerResult deleteLogicalDevice(RequestContext& context) {
    Model& model = context.model;
    std::set<ArrayRoute> routes;
    if (const std::uint32_t why = listedArrays(model, context.block, kCount, kEntries, nullptr, &routes);
        why != status::kSuccess)
        return {why, {}};
    std::set<std::uint64_t> gone;
    for (const LogicalDevice& device : model.logicalDevices)
        if (onRoutes(routes, device)) gone.insert(device.id);
    std::erase_if(model.logicalDevices, [&](const LogicalDevice& d) { return gone.count(d.id) != 0; });
    for (LogicalDevice& device : model.logicalDevices) {
        std::erase_if(device.parents, [&](std::uint64_t id) { return gone.count(id) != 0; });
        if (gone.count(device.copySource) != 0 || gone.count(device.copyDestination) != 0) {
            // Its copy partner is gone: the link and the copy task end with it.
            device.copySource = device.copyDestination = 0;
            if (device.task.kind == TaskKind::Copy) device.task = Task{};
        }
    }
    advanceGeneration(model);
    return {};
}

}  // namespace sim
