// Command 34: task control. The action at 32 (0x6000 pause, 0x6001 resume, 0x6002 remove), 0 at 36, the
// count at 40, the arrays' entries from 44. Every array must be reported (10) and have a task (3); pause
// needs a running task and resume a paused one (3); a transform cannot be removed (40). Nothing changes
// unless every array passes. Pausing or resuming either array of a copy moves both; removing a copy task
// also unlinks the two arrays.
#include <vector>

#include "bytes/le.h"
#include "model/array_copy.h"
#include "model/changes.h"
#include "wire/device_refs.h"
#include "wire/request.h"

namespace sim {
namespace {

constexpr std::size_t kAction = 32;
constexpr std::size_t kCount = 40;
constexpr std::size_t kEntries = 44;
constexpr std::uint32_t kPause = 0x6000;
constexpr std::uint32_t kResume = 0x6001;
constexpr std::uint32_t kRemove = 0x6002;

std::uint32_t checkAction(const LogicalDevice& device, std::uint32_t action) {
    if (device.task.kind == TaskKind::None) return status::kFailure;
    switch (action) {
        case kPause:
            return device.task.state == TaskState::Started ? status::kSuccess : status::kFailure;
        case kResume:
            return device.task.state == TaskState::Paused ? status::kSuccess : status::kFailure;
        case kRemove:
            return device.task.kind == TaskKind::Transform ? status::kDeviceBusy : status::kSuccess;
        default:
            return status::kInvalidParameter;
    }
}

}  // namespace

HandlerResult taskControl(RequestContext& context) {
    const std::uint32_t count = le::get32(context.block, kCount);
    if (!entriesFit(context.block, kEntries, count)) return {status::kInvalidParameter, {}};
    const std::uint32_t action = le::get32(context.block, kAction);
    std::vector<LogicalDevice*> devices;
    for (std::uint32_t i = 0; i < count; ++i) {
        LogicalDevice* device = logicalDeviceAt(context.model, context.block, kEntries + kEntrySize * i);
        if (device == nullptr) return {status::kLogicalDeviceNotFound, {}};
        if (std::uint32_t why = checkAction(*device, action); why != status::kSuccess) return {why, {}};
        devices.push_back(device);
    }
    for (LogicalDevice* device : devices) {
        if (action == kPause) device->task.state = TaskState::Paused;
        if (action == kResume) device->task.state = TaskState::Started;
        if (action == kRemove) {
            if (device->task.kind == TaskKind::Copy) unlinkCopy(context.model, *device);
            device->task = Task{};
        } else if (device->task.kind == TaskKind::Copy) {
            // One copy runs for both arrays: pausing or resuming either moves both.
            if (LogicalDevice* partner = copyPartner(context.model, *device);
                partner != nullptr && partner->task.kind == TaskKind::Copy)
                partner->task.state = device->task.state;
        }
    }
    advanceGeneration(context.model);
    return {};
}

}  // namespace sim
