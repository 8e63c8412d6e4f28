#include "manage/array_ops.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "api/controller_requests.h"
#include "api/logical_device_requests.h"
#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "channel/os_mapping.h"
#include "config/snapshot.h"
#include "frontend/confirmation.h"
#include "frontend/output.h"
#include "frontend/route_slots.h"
#include "frontend/snapshot_load.h"
#include "frontend/snapshot_queries.h"
#include "manage/array_walk.h"

namespace {

constexpr std::uint32_t kHiddenBit = 0x200;

enum class HideResult { kHidden, kRefused, kDriverFailure };

bool sameText(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

bool isSystemArray(const ManageRequest& request, int number) {
    return request.group != nullptr && KX_IsSystemArray(request.group->number, number) == 1;
}

bool isHidden(const SnapshotLogicalDevice& part) {
    return (part.Attributes & kHiddenBit) != 0;
}

bool anyPartOffline(const SnapshotArray& array) {
    for (int p = 0; p < partCount(array); ++p)
        if (sameText(array.Parts[p].State, "OFFLINE")) return true;
    return false;
}

std::uint32_t changeAttributes(const ManageRequest& request, const SnapshotLogicalDevice& part,
                               std::uint32_t change) {
    return KX_ApiSetLogicalDeviceAttributes(request.group, part.Name, change, 1);
}

// Hides one array after its checks; with erase set an array already hidden is hidden again.
HideResult hideArray(const WalkedArray& array, const ManageRequest& request, bool erase) {
    const ConfigSnapshot& snapshot = *request.snapshot;
    const int number = array.number;
    const int slot = array.slot;
    const SnapshotLogicalDevice& part = array.part;
    if (isSystemArray(request, number)) {
        print("skipping array %d, can't hide system array from kxadm, use bios\n", number);
        return HideResult::kRefused;
    }
    if (isForeignArray(snapshot, slot, true)) return HideResult::kRefused;
    if (sameText(part.Type, "LEGACY")) {
        print("Array %d is a %s type array, the hide option is not valid.\n", number, part.Type);
        return HideResult::kRefused;
    }
    if (isHidden(part) && !erase) {
        print("array %d is already hidden\n", number);
        return HideResult::kRefused;
    }
    if (hasActiveTask(snapshot, number)) {
        print("Hide not possible while a task is active on array %d,\n", number);
        print("use BIOS or wait until the task finishes.\n");
        return HideResult::kRefused;
    }
    if (part.ReferenceCount != 0) {
        print(
            "array %d is locked by an application and cannot be hidden\ntry unmounting any file systems that "
            "may be using it\n",
            number);
        return HideResult::kRefused;
    }
    if (changeAttributes(request, part, KX_LD_HIDE) == KX_STS_SUCCESS) return HideResult::kHidden;
    print("array %d could not be hidden\n", number);
    return HideResult::kDriverFailure;
}

}  // namespace

int hideArrays(const ManageRequest& request) {
    if (request.diskCount > 0) {
        print("disk switch invalid, disks can not be hidden\n");
        return 0;
    }
    if (noArrays(request)) return 0;
    bool anyHidden = false;
    const int result = walkArrays(request, MissingArray::kSkipped, [&](const WalkedArray& array) {
        const HideResult hidden = hideArray(array, request, false);
        if (hidden == HideResult::kHidden) {
            print("array %d hidden\n", array.number);
            anyHidden = true;
        }
        return hidden == HideResult::kDriverFailure ? ArrayOutcome::kFailed : ArrayOutcome::kDone;
    });
    if (anyHidden) (void)KX_ApiRescan(request.group, 0, 1);
    return result;
}

int unhideArrays(const ManageRequest& request) {
    if (request.diskCount > 0) {
        print("disk switch invalid, disks can not be unhidden\n");
        return 0;
    }
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    // Every step either goes on or stops the command: a 0 here means it stopped, before the rescan.
    const int result = walkArrays(request, MissingArray::kSkipped, [&](const WalkedArray& array) {
        const int number = array.number;
        const SnapshotLogicalDevice& part = array.part;
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kDone;
        if (sameText(part.Type, "LEGACY")) {
            print("Array %d is a %s type array, the unhide option is not valid.\n", number, part.Type);
            return ArrayOutcome::kStop;
        }
        if (!isHidden(part)) {
            print("array %d is not currently hidden\n", number);
            return ArrayOutcome::kDone;
        }
        if (hasActiveTask(snapshot, number)) {
            print("Un-hide not possible while a task is active on array %d,\n", number);
            print("use BIOS or wait until the task finishes.\n");
            return ArrayOutcome::kDone;
        }
        if (changeAttributes(request, part, KX_LD_UNHIDE) != KX_STS_SUCCESS) {
            print("could not un-hide array %d\n", number);
            return ArrayOutcome::kStop;
        }
        print("array %d un-hidden\n", number);
        return ArrayOutcome::kDone;
    });
    if (result == 0) return 0;
    (void)KX_ApiRescan(request.group, 0, 1);
    return 1;
}

int nameArrays(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    const auto length = static_cast<std::uint32_t>(strnlen(request.name, kManageNameCapacity - 1));
    return walkArrays(request, MissingArray::kSkipped, [&](const WalkedArray& array) {
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kDone;
        if (hasActiveTask(snapshot, array.number)) {
            print("can't change array name while %s task is active\n", array.part.TransformType);
            return ArrayOutcome::kDone;
        }
        if (KX_ApiManageDevicePrivateLogicalDevice(request.group, array.part.Name, request.name, length, 1) ==
            KX_STS_SUCCESS)
            return ArrayOutcome::kDone;
        print("could not set array %d name\n", array.number);
        return ArrayOutcome::kFailed;
    });
}

int setArrayScan(const ManageRequest& request) {
    if (request.diskCount > 0) {
        print("error - disks can not be specified in the --scan-array command\n");
        return 0;
    }
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    const std::uint32_t change = request.scan ? KX_LD_SCAN_ON : KX_LD_SCAN_OFF;
    return walkArrays(request, MissingArray::kSkipped, [&](const WalkedArray& array) {
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kDone;
        if (changeAttributes(request, array.part, change) == KX_STS_SUCCESS) {
            print(request.scan ? "array %d scan enabled\n" : "array %d scan disabled\n", array.number);
            return ArrayOutcome::kDone;
        }
        print("array %d scan option could not be changed\n", array.number);
        return ArrayOutcome::kFailed;
    });
}

int recoverArrays(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    return walkArrays(request, MissingArray::kSkipped, [&](const WalkedArray& array) {
        if (!anyPartOffline(snapshot.Arrays[array.slot])) {
            print("array %d is not off-line, can't attempt recover\n", array.number);
            return ArrayOutcome::kDone;
        }
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kDone;
        if (KX_ApiRecoverLogicalDevice(request.group, array.part.Name, 0) == KX_STS_SUCCESS)
            return ArrayOutcome::kDone;
        print("recover failure array %d\n", array.number);
        return ArrayOutcome::kFailed;
    });
}

int secureEraseArrays(const ManageRequest& request) {
    if (request.diskCount > 0) {
        print("disk switch invalid, disks can not be secure-erased\n");
        return 0;
    }
    if (noArrays(request, "no array specified for secure-erased\n")) return 0;
    // The configuration is read again: the questions may take a while.
    auto fresh = std::make_unique<ConfigSnapshot>();
    if (!loadCommandSnapshot(request.group, fresh.get())) return 0;
    ManageRequest current = request;
    current.snapshot = fresh.get();
    const ConfigSnapshot& snapshot = *fresh;
    return walkArrays(current, MissingArray::kSkipped, [&](const WalkedArray& array) {
        const int number = array.number;
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kStop;
        if (isSystemArray(current, number)) {
            print(
                "skipping array %d, can't secure erase a system array\nunmount any file systems or use "
                "BIOS\n",
                number);
            return ArrayOutcome::kDone;
        }
        if (array.part.ReferenceCount != 0) {
            print(
                "array %d is locked by another application and cannot be secure-erased\nunmount any file "
                "systems or use BIOS\n",
                number);
            return ArrayOutcome::kDone;
        }
        print("\nSecure erase Array %d, are you sure?(YES,NO):  ", number);
        if (!readYesAnswer()) {
            print("\nArray %d not secure erased. \n", number);
            return ArrayOutcome::kDone;
        }
        // Its own refusals print; the erase goes ahead whether or not the array could be hidden.
        (void)hideArray(array, current, true);
        if (KX_ApiSecureEraseLogicalDevice(current.group, array.part.Name, 0, 0) == KX_STS_SUCCESS)
            return ArrayOutcome::kDone;
        print("Failed to secure-erase array %d\n", number);
        return ArrayOutcome::kFailed;
    });
}

int prepareToRemove(const ManageRequest& request) {
    if (noArrays(request, "no array specified, use --array switch\n")) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    // Sized by the array list, so that every listed array has its place.
    auto removal = std::make_unique<KX_RouteSlot[]>(kManageMaxArrays);
    auto hiddenHere = std::make_unique<int[]>(kManageMaxArrays);  // slots this operation hid
    int removalCount = 0;
    int hiddenCount = 0;
    bool refused = false;
    bool driverFailure = false;
    for (int a = 0; a < request.arrayCount && !refused; ++a) {
        const int number = request.arrays[a];
        const int slot = findArray(snapshot, number);
        if (slot < 0) {
            print("array %d does not exist\n", number);
            refused = true;
            break;
        }
        const SnapshotLogicalDevice& part = firstPart(snapshot.Arrays[slot]);
        if (isSystemArray(request, number)) {
            print("can't prepare to remove system array %d with vezer\n", number);
            refused = true;
        } else if (hasActiveTask(snapshot, number)) {
            print("Prepare to remove not possible while a task is active on array %d,\n", number);
            print("wait until the task finishes.\n");
            refused = true;
        } else if (part.ReferenceCount != 0) {
            print(
                "array %d is locked by an application and cannot be removed\ntry unmounting any file systems "
                "that may be using it\n",
                number);
            refused = true;
        } else if (isForeignArray(snapshot, slot, true)) {
            continue;
        } else {
            if (!isHidden(part)) {
                if (changeAttributes(request, part, KX_LD_HIDE) != KX_STS_SUCCESS) {
                    print("could not hide array %d for prepare to remove\n", number);
                    refused = driverFailure = true;
                    break;
                }
                hiddenHere[hiddenCount++] = slot;
            }
            putRouteName(removal[removalCount++], part.Name);
        }
    }
    if (!refused && removalCount > 0 &&
        KX_ApiOfflineLogicalDevice(request.group, static_cast<std::uint32_t>(removalCount), removal.get(),
                                   1) == KX_STS_SUCCESS) {
        print(removalCount == 1
                  ? "array has been removed from the configuration and can by physically removed "
                    "from the system\n"
                  : "arrays have been removed from the configuration and can by physically removed "
                    "from the system\n");
        print(
            "arrays can be brought back into the configuration on this or another system with a -M "
            "--rescan\n");
        return 1;
    }
    for (int i = 0; i < hiddenCount; ++i)
        (void)changeAttributes(request, firstPart(snapshot.Arrays[hiddenHere[i]]), KX_LD_UNHIDE);
    if (!refused) {
        print("prepare to remove failure, check for disks used in more than one array\n");
        return 0;
    }
    return driverFailure ? 0 : 1;
}
