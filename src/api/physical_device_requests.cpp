/*
 * Builds the spare, disk-initialisation and per-disk operation requests as plans for
 * KX_RunRequest. Each builder validates its arguments before any driver access. The fill step
 * writes the fixed fields. Disk names become 16-byte references against the current attempt's
 * core, through resolveDisks or, for per-disk operations, inside send. KX_ApiManageSpare may
 * redirect its request to the group derived from its disks. KX_ApiManagePhysicalDevice replaces
 * the single write with a loop of writes that reuse one block.
 */
#include "api/physical_device_requests.h"

#include <cstring>

#include "api/device_references.h"
#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "config/core_number.h"
#include "config/kx_core.h"

namespace {

constexpr std::uint32_t kPdTypeUnknown = 4610;  // a new disk: served by the all-disks form like a disk

// Entry i goes at entriesAt + 16 * i; for example, the third spare disk goes at 92 + 32 = 124. The
// loop stops at the first unknown name, leaving the earlier entries written, and returns that
// status to the runner.
std::uint32_t resolveDisks(const KX_Core& core, unsigned char* block, std::uint32_t entriesAt,
                           std::uint32_t count, const KX_RouteSlot* names) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const KX_C_PhysicalDevice* disk = KX_DiskInSlot(core, names[i]);
        if (disk == nullptr) return KX_STS_PHYSICAL_DEVICE_NOT_FOUND;
        KX_PutDeviceReference(block, entriesAt + 16 * i, *disk);
    }
    return KX_STS_SUCCESS;
}

// A null slot is never served. The three accepted types match the ones the buffer request treats
// as actionable.
bool servedByAllDisks(const KX_C_PhysicalDevice* disk) {
    return disk != nullptr &&
           (disk->type == KX_PD_TYPE_DISK || disk->type == kPdTypeUnknown || disk->type == KX_PD_TYPE_LEGACY);
}

}  // namespace

std::uint32_t KX_ApiManageSpare(const KX_GroupRecord* group, const char* arrayName, std::uint32_t count,
                                const KX_RouteSlot* names, std::uint32_t add, std::uint32_t scope,
                                std::uint32_t callerWord) {
    // The checks run in order, so the first failing one decides the status. For example, a
    // dedicated spare with a null arrayName gets core 0 and returns KX_STS_INVALID_LOGICAL_DEVICE
    // before the disk list is examined.
    if (group == nullptr) return KXTL_STS_INVALID_PARAMETER;
    const bool global = scope == 1;
    const std::uint32_t arrayCore = global || arrayName == nullptr ? 0 : KX_CoreNumber(arrayName);
    if (!global && arrayCore == 0) return KX_STS_INVALID_LOGICAL_DEVICE;
    if (count == 0 || names == nullptr) return KX_STS_INVALID_DEVICE_LIST;
    const std::uint32_t diskCore = KX_CommonCoreNumber(names, count);
    if (diskCore == 0) return KX_STS_INVALID_DEVICE_LIST;
    // Example: an array on core 2 with disks on core 3 gives KX_STS_DEVICE_LIST_SPAN_MULTI_CORE.
    // Global spares skip this comparison, since arrayCore stays 0.
    if (!global && diskCore != arrayCore) return KX_STS_DEVICE_LIST_SPAN_MULTI_CORE;

    // A global spare goes to the group its disks belong to; a dedicated one to the caller's group.
    KX_GroupRecord derived;
    // derived is a local, so target stays valid until KX_RunRequest returns.
    const KX_GroupRecord* target = group;
    if (global) {
        if (KX_GroupFromDeviceList(group, &derived, names, count) != 1) return KX_STS_INVALID_DEVICE_LIST;
        target = &derived;
    }

    KX_RequestPlan plan;
    plan.tag = "KX_ApiManageSpare";
    plan.size = static_cast<std::uint32_t>(KX_ListRequestSize(count));
    plan.command = KX_CMD_MANAGE_SPARE;
    plan.callerWord = callerWord;
    // Any add value other than 1 selects removal; add 2, for example, removes.
    const std::uint32_t operation = global ? (add == 1 ? KX_SPARE_ADD_GLOBAL : KX_SPARE_REMOVE_GLOBAL)
                                           : (add == 1 ? KX_SPARE_ADD_DEDICATED : KX_SPARE_REMOVE_DEDICATED);
    plan.fill = [operation, count](unsigned char* block) {
        KX_PutU32(block, KX_SPARE_OPERATION, operation);
        KX_PutU32(block, KX_SPARE_COUNT, count);
        return KX_STS_SUCCESS;
    };
    // The array is looked up again on each attempt, and its reference goes at 36, 44 and 46. A
    // global request leaves that area as fill left it.
    plan.resolve = [&](KX_Core& core, unsigned char* block) {
        if (!global) {
            const std::uint32_t index = core.KX_FindLogicalDeviceByName(arrayName);
            if (index >= core.logicalDeviceCount || core.logicalDevices == nullptr ||
                core.logicalDevices[index] == nullptr)
                return KX_STS_LOGICAL_DEVICE_NOT_FOUND;
            const KX_C_LogicalDevice& array = *core.logicalDevices[index];
            KX_PutU64(block, KX_SPARE_ARRAY, array.ID);
            KX_PutU16(block, KX_SPARE_ARRAY + 8, array.DeviceRoute);
            KX_PutU16(block, KX_SPARE_ARRAY + 10, array.CoreRoute);
        }
        return resolveDisks(core, block, KX_SPARE_ENTRIES, count, names);
    };
    return KX_RunRequest(target, plan);
}

std::uint32_t KX_ApiInitializePhysicalDevice(const KX_GroupRecord* group, std::uint32_t count,
                                             const KX_RouteSlot* names, std::uint32_t clear,
                                             std::uint32_t callerWord) {
    if (count == 0 || names == nullptr) return KXTL_STS_INVALID_PARAMETER;
    KX_RequestPlan plan;
    plan.tag = "KX_ApiInitializePhysicalDevice";
    plan.size = static_cast<std::uint32_t>(KX_ListRequestSize(count));
    plan.command = KX_CMD_INITIALIZE_PHYSICAL_DEVICE;
    plan.callerWord = callerWord;
    plan.fill = [count, clear](unsigned char* block) {
        // The field at 32 is written explicitly as 0; the count follows at 36.
        KX_PutU32(block, 32, 0);
        KX_PutU32(block, KX_INIT_COUNT, count);
        KX_PutU32(block, KX_INIT_CLEAR_METADATA, clear);
        return KX_STS_SUCCESS;
    };
    plan.resolve = [count, names](KX_Core& core, unsigned char* block) {
        return resolveDisks(core, block, KX_INIT_ENTRIES, count, names);
    };
    return KX_RunRequest(group, plan);
}

std::uint32_t KX_ApiManagePhysicalDevice(const KX_GroupRecord* group, std::uint32_t count,
                                         const KX_RouteSlot* names, std::uint32_t all,
                                         std::uint32_t operation, std::uint32_t callerWord) {
    if (all == 0 && (count == 0 || names == nullptr)) return KXTL_STS_INVALID_PARAMETER;
    KX_RequestPlan plan;
    plan.tag = "KX_ApiManagePhysicalDevice";
    // With all set, the block is sized for zero entries. Otherwise it is sized for count entries,
    // although each write fills only the one entry at 40.
    plan.size = static_cast<std::uint32_t>(KX_ListRequestSize(all != 0 ? 0 : count));
    plan.command = KX_CMD_MANAGE_PHYSICAL_DEVICE;
    plan.callerWord = callerWord;
    plan.fill = [operation](unsigned char* block) {
        KX_PutU32(block, KX_PD_OPERATION, operation);
        KX_PutU32(block, KX_PD_COUNT, 1);
        return KX_STS_SUCCESS;
    };
    const std::uint32_t size = plan.size;
    // One write per disk; a refused write does not stop the run, an unknown disk does.
    plan.send = [&, size](KX_Core& core, unsigned char* block) {
        std::uint32_t status = KX_STS_SUCCESS;
        // Each call overwrites the entry at 40 in the same block and replaces status. Only the
        // last write's status survives: three disks whose first write is refused and last is
        // accepted yield success.
        auto sendTo = [&](const KX_C_PhysicalDevice& disk) {
            KX_PutDeviceReference(block, KX_PD_DISK, disk);
            status = core.KX_ConfigWrite(block, size, KX_CMD_MANAGE_PHYSICAL_DEVICE);
        };
        if (all != 0) {
            // A null device table ends the loop. When no disk qualifies, nothing is written and
            // status stays KX_STS_SUCCESS.
            for (std::uint32_t i = 0; i < core.physicalDeviceCount && core.physicalDevices != nullptr; ++i)
                if (servedByAllDisks(core.physicalDevices[i])) sendTo(*core.physicalDevices[i]);
            return status;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const KX_C_PhysicalDevice* disk = KX_DiskInSlot(core, names[i]);
            // Disks earlier in names have already received their write when this returns.
            if (disk == nullptr) return KX_STS_PHYSICAL_DEVICE_NOT_FOUND;
            sendTo(*disk);
        }
        return status;
    };
    return KX_RunRequest(group, plan);
}
