/*
 * Sends driver requests that act on one group's arrays, each built as a KX_RequestPlan and run by
 * KX_RunRequest. fill writes the operation words into the request block. resolve looks names up in
 * the KX_Core it is handed and writes the matching device references, and send, where set, makes
 * the driver call itself. Single-array operations go through manageOne, which also checks the
 * route name's core number against the group. List operations share listPlan and resolveList,
 * which write one 16-byte reference per name. Once the delete itself succeeds, delete also gives
 * each deleted legacy array's disk fresh metadata through a second configuration.
 */
#include "api/logical_device_requests.h"

#include <cstring>
#include <vector>

#include "api/device_references.h"
#include "api/physical_device_requests.h"
#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "config/core_number.h"
#include "config/kx_core.h"

namespace {

// The raidClass value that legacyFirstDisk treats as a legacy array.
constexpr std::uint32_t kRaidClassLegacy = 7161;

// A route name's slot copied into a terminated string (a full slot is cut to 79 characters).
struct RouteName {
    // One byte longer than a slot and zeroed, so the copy of KX_ROUTE_NAME_SIZE bytes always ends
    // in a terminator; the slot must have that many readable bytes.
    char text[KX_ROUTE_NAME_SIZE + 1] = {};
    explicit RouteName(const char* slot) { std::memcpy(text, slot, KX_ROUTE_NAME_SIZE); }
};

// The single-array request with a payload filler for the operation-specific words.
// With expectedId set, an array reported under routeName with another id stops the request with
// KX_STS_DEVICE_ID_MISMATCH.
std::uint32_t manageOne(const KX_GroupRecord* group, const char* tag, const char* routeName,
                        std::uint32_t operation, std::uint32_t argument, std::uint32_t callerWord,
                        const char* name = nullptr, std::uint32_t nameLength = 0,
                        std::uint64_t expectedId = 0) {
    // A route name whose core number is 0 or belongs to another group is refused before any
    // request is built.
    if (group == nullptr || routeName == nullptr) return KXTL_STS_INVALID_PARAMETER;
    const std::uint32_t core = KX_CoreNumber(routeName);
    if (core == 0 || core != group->number) return KX_STS_INVALID_LOGICAL_DEVICE;

    KX_RequestPlan plan;
    plan.tag = tag;
    plan.size = KX_FIXED_REQUEST_SIZE;
    plan.command = KX_CMD_MANAGE_LOGICAL_DEVICE;
    plan.callerWord = callerWord;
    // Captures by reference, which holds because the plan runs before manageOne returns.
    plan.fill = [&](unsigned char* block) {
        KX_PutU32(block, KX_LD_OPERATION, operation);
        KX_PutU32(block, 52, 0);
        KX_PutU32(block, KX_LD_ARGUMENT, argument);
        // A name longer than KX_LD_NAME_SIZE is cut to that size, and no terminator is added.
        if (name != nullptr)
            std::memcpy(block + KX_LD_NAME, name,
                        nameLength < KX_LD_NAME_SIZE ? nameLength : KX_LD_NAME_SIZE);
        return KX_STS_SUCCESS;
    };
    // The array is looked up by route name in the configuration the runner supplies. expectedId 0
    // skips the id check. Only the found array's reference goes into the request.
    plan.resolve = [&](KX_Core& fresh, unsigned char* block) {
        const KX_C_LogicalDevice* array = KX_ArrayNamed(fresh, routeName);
        if (array == nullptr) return KX_STS_LOGICAL_DEVICE_NOT_FOUND;
        if (expectedId != 0 && array->ID != expectedId) return KX_STS_DEVICE_ID_MISMATCH;
        KX_PutDeviceReference(block, KX_LD_REFERENCE, *array);
        return KX_STS_SUCCESS;
    };
    return KX_RunRequest(group, plan);
}

// Writes the entries of a list request from entriesAt: every name must be reported, and the group must
// report arrays at all. With inUse set, an array held open stops the request with 77; with expectedIds, an
// array whose id is not the one given for its name (0: any) stops it with 52.
std::uint32_t resolveList(const KX_Core& core, unsigned char* block, std::uint32_t entriesAt,
                          std::uint32_t count, const KX_RouteSlot* names, bool refuseInUse,
                          const std::uint64_t* expectedIds = nullptr) {
    // An empty configuration fails the whole list before any name is looked at.
    if (core.logicalDeviceCount == 0) return KX_STS_LOGICAL_DEVICE_NOT_FOUND;
    // The first failing name stops the list. For each name the checks run as missing, then id
    // mismatch, then in use, so a name that is both the wrong id and in use reports the mismatch.
    for (std::uint32_t i = 0; i < count; ++i) {
        const RouteName name(names[i]);
        const KX_C_LogicalDevice* array = KX_ArrayNamed(core, name.text);
        if (array == nullptr) return KX_STS_LOGICAL_DEVICE_NOT_FOUND;
        if (expectedIds != nullptr && expectedIds[i] != 0 && array->ID != expectedIds[i])
            return KX_STS_DEVICE_ID_MISMATCH;
        if (refuseInUse && array->referenceCount != 0) return KX_STS_LOGICAL_DEVICE_IN_USE;
        // Entries are 16 bytes each: with count 3 they sit at entriesAt, entriesAt + 16 and
        // entriesAt + 32.
        KX_PutDeviceReference(block, entriesAt + 16 * i, *array);
    }
    return KX_STS_SUCCESS;
}

// Where a list command keeps its count word and its first entry, together with the plan's tag and
// command.
struct ListRequest {
    const char* tag;
    std::uint32_t command;
    std::uint32_t countAt;
    std::uint32_t entriesAt;
};

KX_RequestPlan listPlan(const ListRequest& list, std::uint32_t count, const KX_RouteSlot* names,
                        std::uint32_t callerWord) {
    KX_RequestPlan plan;
    plan.tag = list.tag;
    plan.size = static_cast<std::uint32_t>(KX_ListRequestSize(count));
    plan.command = list.command;
    plan.callerWord = callerWord;
    // The lambdas copy list and count, so the returned plan does not depend on the reference it
    // was built from. names stays a pointer, so the caller's slots must remain valid until the
    // plan has run.
    plan.fill = [list, count](unsigned char* block) {
        KX_PutU32(block, list.countAt, count);
        return KX_STS_SUCCESS;
    };
    plan.resolve = [list, count, names](KX_Core& core, unsigned char* block) {
        // Plain lists neither refuse arrays in use nor check ids.
        return resolveList(core, block, list.entriesAt, count, names, false);
    };
    return plan;
}

// The legacy disk behind the first element of a legacy array, found in the same configuration: its id,
// or 0 when the array is not legacy or its first member is not a legacy disk.
std::uint64_t legacyFirstDisk(const KX_Core& core, const KX_C_LogicalDevice& array) {
    // Each guard returns 0 instead of reading past the array's elements or the disk table.
    if (array.raidClass != kRaidClassLegacy || array.elements == nullptr || array.KX_ElementCount() == 0 ||
        array.elements[0] == nullptr)
        return 0;
    // The disk is found by the first element's id in the same configuration the array came from.
    const std::uint32_t index = core.KX_FindPhysicalDeviceById(array.elements[0]->ID);
    if (index >= core.physicalDeviceCount || core.physicalDevices == nullptr) return 0;
    const KX_C_PhysicalDevice* disk = core.physicalDevices[index];
    return disk != nullptr && disk->type == KX_PD_TYPE_LEGACY ? disk->ID : 0;
}

// After a legacy array is gone, its legacy disk gets fresh metadata: the request block becomes an
// initialise-disk request for that disk, sent on a second, fresh configuration.
std::uint32_t initializeLegacyDisk(const KX_GroupRecord* group, unsigned char* block, std::uint32_t size,
                                   std::uint64_t diskId) {
    // Opened from the group's path and name after the delete write, so it shows the configuration
    // without the deleted arrays.
    KX_Core second(group->path, group->name);
    if (second.channelHandle == 0) return KX_STS_INVALID_CORE_HANDLE;
    const std::uint32_t index = second.KX_FindPhysicalDeviceById(diskId);
    if (index >= second.physicalDeviceCount || second.physicalDevices == nullptr ||
        second.physicalDevices[index] == nullptr)
        return KX_STS_SUCCESS;  // the disk went away with the array: nothing is left to initialise
    const KX_C_PhysicalDevice& disk = *second.physicalDevices[index];
    // The request block is reused. Everything past the header is cleared, the header stays as the
    // delete request left it, and the block is rewritten as a one-entry initialise request of the
    // same size.
    std::memset(block + KX_REQUEST_HEADER_SIZE, 0, size - KX_REQUEST_HEADER_SIZE);
    KX_PutU32(block, KX_INIT_COUNT, 1);
    KX_PutU32(block, KX_INIT_CLEAR_METADATA, 0);
    // The entry carries the disk id, then its DeviceRoute at +8 and its CoreRoute at +10.
    KX_PutU64(block, KX_INIT_ENTRIES, disk.ID);
    KX_PutU16(block, KX_INIT_ENTRIES + 8, disk.DeviceRoute);
    KX_PutU16(block, KX_INIT_ENTRIES + 10, disk.CoreRoute);
    return second.KX_ConfigWrite(block, size, KX_CMD_INITIALIZE_PHYSICAL_DEVICE);
}

}  // namespace

std::uint32_t KX_SimpleManageLogicalDevice(const KX_GroupRecord* group, const char* routeName,
                                           std::uint32_t operation, std::uint32_t argument,
                                           std::uint32_t callerWord) {
    return manageOne(group, "KX_SimpleManageLogicalDevice", routeName, operation, argument, callerWord);
}

std::uint32_t KX_ApiCheckLogicalDevice(const KX_GroupRecord* group, const char* routeName,
                                       std::uint32_t bitmap, std::uint32_t stop, std::uint32_t callerWord) {
    // Only a stop of exactly 1 stops; otherwise the argument and the caller word both go as 0. A
    // bitmap of 1 picks the bitmap check.
    const bool stopping = stop == 1;
    return manageOne(group, "KX_ApiCheckLogicalDevice", routeName,
                     bitmap == 1 ? KX_LD_OP_CHECK_BITMAP : KX_LD_OP_CHECK, stopping ? KX_LD_STOP : 0,
                     stopping ? callerWord : 0);
}

std::uint32_t KX_ApiSecureEraseLogicalDevice(const KX_GroupRecord* group, const char* routeName,
                                             std::uint32_t stop, std::uint32_t callerWord,
                                             std::uint64_t expectedId) {
    const bool stopping = stop == 1;
    // Same stop rule as the check, plus the id guard when expectedId is nonzero.
    return manageOne(group, "KX_ApiSecureEraseLogicalDevice", routeName, KX_LD_OP_SECURE_ERASE,
                     stopping ? KX_LD_STOP : 0, stopping ? callerWord : 0, nullptr, 0, expectedId);
}

std::uint32_t KX_ApiManageDevicePrivateLogicalDevice(const KX_GroupRecord* group, const char* routeName,
                                                     const char* name, std::uint32_t length,
                                                     std::uint32_t callerWord) {
    // A null name is refused here; manageOne cuts the length to the name field.
    if (name == nullptr) return KXTL_STS_INVALID_PARAMETER;
    return manageOne(group, "KX_ApiManageDevicePrivateLogicalDevice", routeName, KX_LD_OP_SET_NAME, 0,
                     callerWord, name, length);
}

std::uint32_t KX_ApiRemoveAllSpares(const KX_GroupRecord* group, const char* routeName,
                                    std::uint32_t callerWord) {
    return KX_SimpleManageLogicalDevice(group, routeName, KX_LD_OP_REMOVE_SPARES, 0, callerWord);
}

std::uint32_t KX_ApiSetLogicalDeviceCache(const KX_GroupRecord* group, const char* routeName,
                                          std::uint32_t cacheFlags, std::uint32_t callerWord) {
    return KX_SimpleManageLogicalDevice(group, routeName, KX_LD_OP_SET_CACHE, cacheFlags, callerWord);
}

std::uint32_t KX_ApiSetLogicalDeviceAttributes(const KX_GroupRecord* group, const char* routeName,
                                               std::uint32_t change, std::uint32_t callerWord,
                                               std::uint64_t expectedId) {
    // Goes through manageOne rather than KX_SimpleManageLogicalDevice so the expectedId guard can
    // apply.
    return manageOne(group, "KX_SimpleManageLogicalDevice", routeName, KX_LD_OP_SET_ATTRIBUTES, change,
                     callerWord, nullptr, 0, expectedId);
}

std::uint32_t KX_ApiSetTaskPriority(const KX_GroupRecord* group, const char* routeName,
                                    std::uint32_t priority, std::uint32_t callerWord) {
    return KX_SimpleManageLogicalDevice(group, routeName, KX_LD_OP_SET_PRIORITY, priority, callerWord);
}

std::uint32_t KX_ApiRecoverLogicalDevice(const KX_GroupRecord* group, const char* routeName,
                                         std::uint32_t callerWord) {
    return KX_SimpleManageLogicalDevice(group, routeName, KX_LD_OP_RECOVER, 0, callerWord);
}

std::uint32_t KX_ApiOfflineLogicalDevice(const KX_GroupRecord* group, std::uint32_t count,
                                         const KX_RouteSlot* names, std::uint32_t callerWord) {
    // An empty or null list is refused before any request.
    if (count == 0 || names == nullptr) return KXTL_STS_INVALID_PARAMETER;
    const ListRequest list{"KX_ApiOfflineLogicalDevice", KX_CMD_OFFLINE_LOGICAL_DEVICE, KX_OFFLINE_COUNT,
                           KX_OFFLINE_ENTRIES};
    return KX_RunRequest(group, listPlan(list, count, names, callerWord));
}

std::uint32_t KX_ApiTaskControlLogicalDevice(const KX_GroupRecord* group, std::uint32_t action,
                                             std::uint32_t count, const KX_RouteSlot* names,
                                             std::uint32_t callerWord) {
    if (count == 0 || names == nullptr) return KXTL_STS_INVALID_PARAMETER;
    const ListRequest list{"KX_ApiTaskControlLogicalDevice", KX_CMD_TASK_CONTROL, KX_TASK_COUNT,
                           KX_TASK_ENTRIES};
    KX_RequestPlan plan = listPlan(list, count, names, callerWord);
    // Replaces listPlan's fill, which writes only the count, so the action word is written as
    // well.
    plan.fill = [action, count](unsigned char* block) {
        KX_PutU32(block, KX_TASK_ACTION, action);
        KX_PutU32(block, KX_TASK_COUNT, count);
        return KX_STS_SUCCESS;
    };
    return KX_RunRequest(group, plan);
}

std::uint32_t KX_ApiDeleteLogicalDevice(const KX_GroupRecord* group, std::uint32_t count,
                                        const KX_RouteSlot* names, std::uint32_t force,
                                        std::uint32_t callerWord, const std::uint64_t* expectedIds) {
    if (count == 0 || names == nullptr) return KXTL_STS_INVALID_PARAMETER;
    const ListRequest list{"KX_ApiDeleteLogicalDevice", KX_CMD_DELETE_LOGICAL_DEVICE, KX_DELETE_COUNT,
                           KX_DELETE_ENTRIES};
    KX_RequestPlan plan = listPlan(list, count, names, callerWord);
    // Filled by resolve and read by send, both through reference captures.
    std::vector<std::uint64_t> legacyDisks;  // of the attempt that was sent
    plan.resolve = [&](KX_Core& core, unsigned char* block) {
        // Cleared on each resolve, so a repeated resolve does not list a disk twice.
        legacyDisks.clear();
        const std::uint32_t status =
            resolveList(core, block, KX_DELETE_ENTRIES, count, names, force == 0, expectedIds);
        if (status != KX_STS_SUCCESS) return status;
        for (std::uint32_t i = 0; i < count; ++i) {
            const RouteName name(names[i]);
            // KX_ArrayNamed cannot return null here, because resolveList has just found every name
            // in this same core.
            const std::uint64_t disk = legacyFirstDisk(core, *KX_ArrayNamed(core, name.text));
            if (disk != 0) legacyDisks.push_back(disk);
        }
        return KX_STS_SUCCESS;
    };
    const std::uint32_t size = plan.size;
    plan.send = [&, size](KX_Core& core, unsigned char* block) {
        // The delete goes out first, because each initialisation afterwards overwrites the block.
        std::uint32_t status = core.KX_ConfigWrite(block, size, KX_CMD_DELETE_LOGICAL_DEVICE);
        if (status != KX_STS_SUCCESS) return status;
        // Each disk is initialised in turn and only the last initialisation's status is returned;
        // with no legacy disks, the delete's status stands.
        for (std::uint64_t disk : legacyDisks) status = initializeLegacyDisk(group, block, size, disk);
        return status;
    };
    return KX_RunRequest(group, plan);
}
