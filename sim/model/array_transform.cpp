/*
 * Plans and starts moving a logical device onto a new layout. Both entry points find the source by
 * its index and check the plan against a copy of the model in which the source holds no elements,
 * so its own extents count as free space. startTransform carves the destination from that copy and
 * gives it the source's routes, name and flags. It then starts a transform task on the source and
 * inserts the destination right after it. An adjacent entry with the same device route is what
 * makes a later startTransform refuse with 40.
 */
#include "model/array_transform.h"

#include <cstddef>

#include "model/changes.h"

namespace sim {
namespace {

constexpr std::uint32_t kSuccess = 1;
constexpr std::uint32_t kLogicalDeviceNotFound = 10;
constexpr std::uint32_t kBusy = 40;
// A transform takes 400 seconds of the clock.
constexpr std::uint32_t kTransformRate = 250;

std::ptrdiff_t sourceIndex(const Model& model, std::uint64_t id) {
    for (std::size_t i = 0; i < model.logicalDevices.size(); ++i)
        if (model.logicalDevices[i].id == id) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// The model as the new layout sees it: the source's extents are given up by the transform.
Model withoutSourceExtents(const Model& model, std::ptrdiff_t index) {
    // The whole model is copied on every call.
    Model view = model;
    view.logicalDevices[static_cast<std::size_t>(index)].elements.clear();
    return view;
}

}  // namespace

std::uint32_t transformInformation(const Model& model, std::uint64_t sourceId, const CreatePlan& plan,
                                   std::uint64_t* largest) {
    const std::ptrdiff_t index = sourceIndex(model, sourceId);
    if (index < 0) return kLogicalDeviceNotFound;
    const Model view = withoutSourceExtents(model, index);
    const std::uint32_t status = checkCreatePlan(view, plan);
    if (status != kSuccess) return status;
    *largest = largestCreateSize(view, plan);
    return kSuccess;
}

std::uint32_t startTransform(Model& model, std::uint64_t sourceId, const CreatePlan& plan) {
    const std::ptrdiff_t index = sourceIndex(model, sourceId);
    if (index < 0) return kLogicalDeviceNotFound;
    const auto at = static_cast<std::size_t>(index);
    const LogicalDevice& source = model.logicalDevices[at];
    // The entry just after the source sharing its device route is the destination of an earlier
    // transform.
    const bool twoParts = at + 1 < model.logicalDevices.size() &&
                          model.logicalDevices[at + 1].deviceRoute == source.deviceRoute;
    if (source.task.kind != TaskKind::None || twoParts) return kBusy;
    const Model view = withoutSourceExtents(model, index);
    const std::uint32_t status = fitCreatePlan(view, plan);
    if (status != kSuccess) return status;

    // Carved from the view, so the destination may take extents the source currently occupies.
    LogicalDevice destination = carveDevice(view, plan);
    destination.coreRoute = source.coreRoute;
    destination.deviceRoute = source.deviceRoute;
    // The id comes from the real model, which holds the same devices as the view.
    destination.id = unusedLogicalDeviceId(model);
    destination.name = source.name;
    destination.cacheFlags = source.cacheFlags;
    destination.attributes = source.attributes;
    destination.systemVolume = source.systemVolume;
    destination.referenceCount = source.referenceCount;
    // Taken again as a mutable reference, since source is const.
    LogicalDevice& transformed = model.logicalDevices[at];
    transformed.task = Task{};
    transformed.task.kind = TaskKind::Transform;
    transformed.task.state = TaskState::Started;
    transformed.task.ratePerSecond = kTransformRate;
    if (plan.priority != 0) transformed.taskPriority = plan.priority;
    // Inserting may reallocate, invalidating source and transformed, so nothing reads them
    // afterwards.
    model.logicalDevices.insert(model.logicalDevices.begin() + index + 1, std::move(destination));
    advanceGeneration(model);
    return kSuccess;
}

}  // namespace sim
