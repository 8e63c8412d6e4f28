/*
 * Sends one data-returning disk operation and copies the driver's reply out to the caller.
 * KX_ApiManagePhysicalDeviceBuf first confirms, before building any request, that the disk list
 * derives a group whose common core number matches the addressed group. It then hands
 * KX_RunRequest a plan. Its fill step writes the operation and an entry count of 1. Its resolve
 * step picks the single disk from the core it is given and writes that disk's reference. Its send
 * step writes the block and, for SMART page operations, reads the reply through a page-aligned
 * scratch block.
 */
#include "api/physical_device_buffer.h"

#include <cstring>

#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "channel/tracked_block.h"
#include "config/core_number.h"
#include "config/kx_core.h"

namespace {

// Disk type codes a whole-group request acts on: disk, unknown, legacy disk.
bool isActionableDisk(std::uint32_t type) {
    return type == 4608 || type == 4610 || type == 4611;
}

// The list's group must be the addressed group.
std::uint32_t checkListGroup(const KX_GroupRecord* group, std::uint32_t count, const KX_RouteSlot* disks) {
    // A null or empty list or a null group fails before the lock is taken. The lock guard ends
    // with the inner scope on every return from it, so the final comparison runs unlocked.
    if (count == 0 || disks == nullptr || group == nullptr) return KX_STS_INVALID_DEVICE_LIST;
    std::uint32_t common = 0;
    {
        KXTL_LockGuard lock;
        TrackedBlock record(sizeof(KX_GroupRecord), "KX_ApiManagePhysicalDeviceBuf");
        if (!record.ok()) return KX_STS_NO_MEMORY_AVAILABLE;
        auto* derived = static_cast<KX_GroupRecord*>(record.get());
        *derived = KX_GroupRecord{};
        // The derived record is read only for this result: the list must resolve to exactly one
        // group (1), and the record is not used afterwards.
        if (KX_GroupFromDeviceList(group, derived, disks, count) != 1) return KX_STS_INVALID_DEVICE_LIST;
        common = KX_CommonCoreNumber(disks, count);
        if (common == 0) return KX_STS_INVALID_DEVICE_LIST;
    }
    // Example: disks whose common core number is 2, sent with a group numbered 3, give
    // KX_STS_INVALID_DEVICE_LIST.
    return common == group->number ? KX_STS_SUCCESS : KX_STS_INVALID_DEVICE_LIST;
}

// The one disk the request names: index in the core's disk list, or the list's length.
std::uint32_t findTheDisk(const KX_Core& core, std::uint32_t count, const KX_RouteSlot* disks,
                          std::uint32_t all, std::uint32_t* status) {
    // With all set, the names are not consulted. Every actionable disk is counted and found keeps
    // the last one's index, so success means exactly one. With two such disks the status is
    // KXTL_STS_INVALID_PARAMETER.
    if (all != 0) {
        std::uint32_t found = core.physicalDeviceCount;
        std::uint32_t seen = 0;
        for (std::uint32_t i = 0; i < core.physicalDeviceCount; ++i) {
            const KX_C_PhysicalDevice* disk = core.physicalDevices[i];
            if (disk == nullptr || !isActionableDisk(disk->type)) continue;
            found = i;
            ++seen;
        }
        *status = seen == 1 ? KX_STS_SUCCESS : KXTL_STS_INVALID_PARAMETER;
        return found;
    }
    if (count != 1) {
        *status = KXTL_STS_INVALID_PARAMETER;
        return core.physicalDeviceCount;
    }
    // Copying one byte less than the slot into a zeroed buffer keeps the name terminated even when
    // the slot is full.
    char name[KX_ROUTE_NAME_SIZE] = {};
    std::memcpy(name, disks[0], KX_ROUTE_NAME_SIZE - 1);
    const std::uint32_t index = core.KX_FindPhysicalDeviceByName(name);
    *status = index < core.physicalDeviceCount ? KX_STS_SUCCESS : KX_STS_PHYSICAL_DEVICE_NOT_FOUND;
    return index;
}

}  // namespace

std::uint32_t KX_ApiManagePhysicalDeviceBuf(const KX_GroupRecord* group, std::uint32_t count,
                                            const KX_RouteSlot* disks, std::uint32_t all, std::uint32_t op,
                                            unsigned char* reply, std::uint32_t size,
                                            std::uint32_t callerWord) {
    const std::uint32_t listStatus = checkListGroup(group, count, disks);
    if (listStatus != KX_STS_SUCCESS) return listStatus;
    // Only SMART page operations need a reply buffer; other operations pass this check even with
    // reply null.
    if (reply == nullptr && op >= KX_DISK_OP_SMART_FIRST && op <= KX_DISK_OP_SMART_LAST)
        return KXTL_STS_INVALID_PARAMETER;

    KX_RequestPlan plan;
    plan.tag = "KX_ApiManagePhysicalDeviceBuf";
    plan.size = KX_DISK_DATA_REQUEST_SIZE;
    plan.command = KX_CMD_DISK_OPERATION;
    plan.callerWord = callerWord;
    // The disk reference is left to resolve, because the disk's id and routes must come from each
    // attempt's own configuration.
    plan.fill = [op](unsigned char* block) {
        KX_PutU32(block, KX_DISK_OP_CODE, op);
        KX_PutU32(block, KX_DISK_OP_COUNT, 1);
        return KX_STS_SUCCESS;
    };
    plan.resolve = [&](KX_Core& core, unsigned char* block) {
        std::uint32_t status = KX_STS_SUCCESS;
        const std::uint32_t index = findTheDisk(core, count, disks, all, &status);
        if (status != KX_STS_SUCCESS) return status;
        // A success status means index is below physicalDeviceCount.
        const KX_C_PhysicalDevice* disk = core.physicalDevices[index];
        KX_PutU64(block, KX_DISK_OP_ID, disk->ID);
        KX_PutU16(block, KX_DISK_OP_WORD1, disk->DeviceRoute);
        KX_PutU16(block, KX_DISK_OP_WORD2, disk->CoreRoute);
        return KX_STS_SUCCESS;
    };
    plan.send = [&](KX_Core& core, unsigned char* block) {
        const std::uint32_t written =
            core.KX_ConfigWrite(block, KX_DISK_DATA_REQUEST_SIZE, KX_CMD_DISK_OPERATION);
        if (written != KX_STS_SUCCESS) return written;
        // The write has already been accepted here, so a non-data operation takes effect but no
        // read follows it.
        if (op < KX_DISK_OP_SMART_FIRST || op > KX_DISK_OP_SMART_LAST) return KXTL_STS_INVALID_PARAMETER;
        // The reply may be longer than the request block: read it into a tracked block of its own.
        const std::uint32_t length = size > KX_READ_REQUEST_SIZE ? size : KX_READ_REQUEST_SIZE;
        // The buffer is at least KX_READ_REQUEST_SIZE long, plus one page so that pageAligned can
        // find an aligned start inside it. Only size bytes are read, and reply is written only
        // when the read succeeds.
        TrackedBlock replyBlock(static_cast<std::uint64_t>(length) + KX_PAGE_SIZE,
                                "KX_ApiManagePhysicalDeviceBuf");
        if (!replyBlock.ok()) return KX_STS_NO_MEMORY_AVAILABLE;
        unsigned char* read = replyBlock.pageAligned(length);
        const std::uint32_t status = core.KX_ConfigRead(read, size, KX_READ_DISK_DATA, 0);
        if (status == KX_STS_SUCCESS) std::memcpy(reply, read, size);
        return status;
    };
    return KX_RunRequest(group, plan);
}
