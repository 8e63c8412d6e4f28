/*
 * Builds request plans for the controller-level commands and hands them to KX_RunRequest, for one
 * group or, through runOnGroups, for each group that discovery reports. Each builder fills a
 * KX_RequestPlan with a tag, a block size, a command, the caller word and, where there is a
 * payload, a fill callback that writes it into the block, so sending and resending stay in
 * KX_RunRequest. The serial lookup sends nothing: it reads a fresh KX_Core configuration under the
 * process-wide lock and indexes its controller list.
 */
#include "api/controller_requests.h"

#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "channel/tracked_block.h"
#include "config/discovery.h"
#include "config/kx_core.h"

namespace {

// Discovery can report this many groups; room for all of them keeps a second group from making the
// discovery fail for want of space.
constexpr std::uint32_t kMaxGroups = 8;

// Runs plan on group, or on every group discovery finds when allGroups is set (KX_STS_INVALID_CORE_HANDLE
// when none answers). Returns the last group's status.
std::uint32_t runOnGroups(const KX_GroupRecord* group, std::uint32_t allGroups, const KX_RequestPlan& plan) {
    if (allGroups == 0) return KX_RunRequest(group, plan);

    // Held for the whole function, so discovery and every group's request run under one lock.
    KXTL_LockGuard lock;
    TrackedBlock records(sizeof(KX_GroupRecord) * kMaxGroups, plan.tag);
    if (!records.ok()) return KX_STS_NO_MEMORY_AVAILABLE;
    auto* found = static_cast<KX_GroupRecord*>(records.get());
    // Every slot is reset before discovery, so slots past the reported count hold only default
    // records.
    for (std::uint32_t i = 0; i < kMaxGroups; ++i) found[i] = KX_GroupRecord{};
    std::uint32_t count = 0;
    const std::uint32_t discovered = KX_DiscoverGroups(found, sizeof(KX_GroupRecord) * kMaxGroups, &count);
    // A failed discovery, or one that finds no group, returns the same status as a missing device
    // and sends nothing.
    if (discovered != KX_STS_SUCCESS || count == 0) return KX_STS_INVALID_CORE_HANDLE;
    // The reported count is capped so the loop never indexes past the eight allocated records; a
    // count of 10 sends to the first 8 groups only.
    if (count > kMaxGroups) count = kMaxGroups;

    std::uint32_t status = KX_STS_INVALID_CORE_HANDLE;
    for (std::uint32_t i = 0; i < count; ++i) {
        status = KX_RunRequest(&found[i], plan);
        // The loop stops at the first group whose device does not open. Each later status
        // overwrites the earlier ones, so a success on the first group followed by a refusal on
        // the second returns the refusal.
        if (status == KX_STS_INVALID_CORE_HANDLE) break;
    }
    return status;
}

}  // namespace

std::uint32_t KX_ApiRescan(const KX_GroupRecord* group, std::uint32_t allGroups, std::uint32_t callerWord) {
    KX_RequestPlan plan;
    plan.tag = "KX_ApiRescan";
    plan.size = KX_FIXED_REQUEST_SIZE;
    plan.command = KX_CMD_RESCAN;
    plan.callerWord = callerWord;
    return runOnGroups(group, allGroups, plan);
}

std::uint32_t KX_ApiBuzz(const KX_GroupRecord* group, std::uint32_t allGroups, std::uint32_t on) {
    KX_RequestPlan plan;
    plan.tag = "KX_ApiBuzz";
    plan.size = KX_FIXED_REQUEST_SIZE;
    plan.command = on != 0 ? KX_CMD_BUZZER_ON : KX_CMD_BUZZER_OFF;
    plan.callerWord = 0;
    plan.attempts = 1;  // the buzzer is not resent on a stale generation
    plan.fill = [on](unsigned char* block) {
        KX_PutU32(block, KX_BUZZER_ON_FLAG, on);
        return KX_STS_SUCCESS;
    };
    return runOnGroups(group, allGroups, plan);
}

std::uint32_t KX_ApiSetControllerWwid(const KX_GroupRecord* group, std::uint64_t serial, std::uint64_t wwid) {
    KX_RequestPlan plan;
    plan.tag = "KX_ApiSetControllerWwid";
    plan.size = KX_LARGE_REQUEST_SIZE;
    plan.command = KX_CMD_SET_CONTROLLER_WWID;
    plan.callerWord = 0;
    plan.fill = [serial, wwid](unsigned char* block) {
        KX_PutU64(block, KX_WWID_CONTROLLER_SERIAL, serial);
        KX_PutU64(block, KX_WWID_NEW_ADDRESS, wwid);
        return KX_STS_SUCCESS;
    };
    return KX_RunRequest(group, plan);
}

std::uint64_t KX_ApiGetControllerSerial(const KX_GroupRecord* group, std::uint32_t controller,
                                        std::uint32_t* status) {
    std::uint32_t ignored = 0;
    // Binding result to a local when status is null lets each step below set it without checking.
    std::uint32_t& result = status != nullptr ? *status : ignored;
    // Each stage stores the status it would fail with before its check, so an early return reports
    // the stage that failed.
    result = KXTL_STS_INVALID_PARAMETER;
    if (group == nullptr) return 0;
    KXTL_LockGuard lock;
    KX_Core core(group->path, group->name);
    result = KX_STS_INVALID_CORE_HANDLE;
    if (core.channelHandle == 0 || core.channelId == 0) return 0;
    result = KX_STS_CONTROLLER_DEVICE_NOT_FOUND;
    // The index must be below controllerCount: with one controller, index 1 gives
    // KX_STS_CONTROLLER_DEVICE_NOT_FOUND.
    if (controller >= core.controllerCount || core.controllers == nullptr) return 0;
    const KX_C_ControllerDevice* device = core.controllers[controller];
    if (device == nullptr) return 0;
    result = KX_STS_SUCCESS;
    return device->serialNumber;
}
