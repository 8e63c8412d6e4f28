/*
 * Works out an array's state from its broken elements and posts an event when that state becomes
 * critical or offline. memberState walks the elements span by span and counts the broken ones
 * against the level's per-span tolerance from spanTolerance. settleState applies the result unless
 * the array is locked or out of date.
 */
#include "model/array_state.h"

#include <cstdint>
#include <string>

#include "model/changes.h"

namespace sim {
namespace {

// How many failed members one span of the level survives.
std::uint32_t spanTolerance(const LogicalDevice& device) {
    const std::string& level = device.level;
    if (level == "RAID1" || level == "RAID1N" || level == "RAID10" || level == "RAID10N")
        return device.secondCount > 0 ? device.secondCount - 1 : 0;
    if (level == "RAID5" || level == "RAID50") return 1;
    if (level == "RAID6" || level == "RAID60") return 2;
    // Other levels, such as RAID0 or a volume, survive no failed member.
    return 0;
}

// The state the members give.
ArrayState memberState(const LogicalDevice& device) {
    std::uint32_t tolerance = spanTolerance(device);
    bool anyBroken = false;
    for (std::uint32_t span = 0; span < device.firstCount; ++span) {
        std::uint32_t broken = 0;
        for (std::uint32_t member = 0; member < device.secondCount; ++member) {
            std::size_t index = static_cast<std::size_t>(span) * device.secondCount + member;
            // An index beyond the element list counts as an intact member.
            if (index < device.elements.size() && elementBroken(device.elements[index])) ++broken;
        }
        // One span over its tolerance is enough, e.g. a RAID50 span with two failed members.
        if (broken > tolerance) return ArrayState::Offline;
        if (broken > 0) anyBroken = true;
    }
    // A running rebuild keeps the array critical even when no element is broken.
    if (anyBroken || device.task.kind == TaskKind::Rebuild) return ArrayState::Critical;
    return ArrayState::Normal;
}

}  // namespace

bool elementBroken(const Element& element) {
    return (element.errorBits & (kElementFailed | kElementOffline | kElementNotPresent)) != 0;
}

void settleState(Model& model, LogicalDevice& device) {
    if (device.state == ArrayState::Locked || device.state == ArrayState::OutOfDate) return;
    ArrayState before = device.state;
    device.state = memberState(device);
    // Events are posted only when the state changes, so settling twice posts nothing new.
    if (device.state == before) return;
    if (device.state == ArrayState::Critical) postEvent(model, message::kArrayCritical, {device.deviceRoute});
    if (device.state == ArrayState::Offline) postEvent(model, message::kArrayOffline, {device.deviceRoute});
}

}  // namespace sim
