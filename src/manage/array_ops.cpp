/*
 * Carries out the manage commands that hide, unhide, name, set background scan on, recover,
 * secure-erase and prepare to remove arrays. Most of them hand a per-array step to walkArrays,
 * which looks up each listed number in the request's snapshot. The step checks the array against
 * its rules (system array, foreign array, LEGACY type, active task, reference count), prints any
 * refusal and turns a driver status into an ArrayOutcome. Secure erase reads the configuration
 * again, asks for confirmation for each array, and checks the array's ID against a second snapshot
 * read after the answer before it hides and erases the array. Prepare to remove walks the list by
 * itself: it hides each eligible array, takes them all off line in one request, and unhides what
 * it hid if that request does not succeed.
 */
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
#include "frontend/request_failure.h"
#include "frontend/route_slots.h"
#include "frontend/snapshot_load.h"
#include "frontend/snapshot_queries.h"
#include "manage/array_walk.h"

namespace {

// The bit of a logical device's Attributes that isHidden tests; the hide and unhide requests
// themselves go through KX_LD_HIDE and KX_LD_UNHIDE, not through this mask.
constexpr std::uint32_t kHiddenBit = 0x200;

// hideArray's answer, kept apart from ArrayOutcome because its two callers treat it differently:
// hideArrays maps it to an outcome, secure erase ignores it.
enum class HideResult { kHidden, kAlreadyHidden, kRefused, kDriverFailure, kDriverStopped };

bool sameText(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// False when the request has no group; any answer from KX_IsSystemArray other than 1 counts as not
// a system array.
bool isSystemArray(const ManageRequest& request, int number) {
    return request.group != nullptr && KX_IsSystemArray(request.group->number, number) == 1;
}

bool isHidden(const SnapshotLogicalDevice& part) {
    return (part.Attributes & kHiddenBit) != 0;
}

// Looks at every part of the array, not only the first one, for the state OFFLINE; an array with
// no parts gives false.
bool anyPartOffline(const SnapshotArray& array) {
    for (int p = 0; p < partCount(array); ++p)
        if (sameText(array.Parts[p].State, "OFFLINE")) return true;
    return false;
}

// With expectedId not 0, only the array of that id is changed.
std::uint32_t changeAttributes(const ManageRequest& request, const SnapshotLogicalDevice& part,
                               std::uint32_t change, std::uint64_t expectedId = 0) {
    return KX_ApiSetLogicalDeviceAttributes(request.group, part.Name, change, 1, expectedId);
}

// Hides one array after its checks; with erase set an array already hidden is hidden again, and only the
// array of the id the erase was confirmed for.
HideResult hideArray(const WalkedArray& array, const ManageRequest& request, bool erase) {
    const ConfigSnapshot& snapshot = *request.snapshot;
    const int number = array.number;
    const int slot = array.slot;
    const SnapshotLogicalDevice& part = array.part;
    // The refusal checks run in this order, so an array that breaks several rules gets only the
    // first message; a system array is refused before the foreign check.
    if (isSystemArray(request, number)) {
        print("skipping array %d, can't hide system array from kxadm, use bios\n", number);
        return HideResult::kRefused;
    }
    if (isForeignArray(snapshot, slot, true)) return HideResult::kRefused;
    if (sameText(part.Type, "LEGACY")) {
        print("Array %d is a %s type array, the hide option is not valid.\n", number, part.Type);
        return HideResult::kRefused;
    }
    // kAlreadyHidden lets hideArrays count the array as done without asking for a rescan; with
    // erase set the array goes on to the remaining checks.
    if (isHidden(part) && !erase) {
        print("array %d is already hidden\n", number);
        return HideResult::kAlreadyHidden;
    }
    if (hasActiveTask(snapshot, number)) {
        print("Hide not possible while a task is active on array %d,\n", number);
        print("use BIOS or wait until the task finishes.\n");
        return HideResult::kRefused;
    }
    // A nonzero ReferenceCount is refused outright; the hide request is never sent.
    if (part.ReferenceCount != 0) {
        print(
            "array %d is locked by an application and cannot be hidden\ntry unmounting any file systems that "
            "may be using it\n",
            number);
        return HideResult::kRefused;
    }
    // For secure erase the ID read after the confirmation is passed, so an array that has since
    // been replaced under the same number is not hidden.
    const std::uint32_t status = changeAttributes(request, part, KX_LD_HIDE, erase ? part.ID : 0);
    if (status == KX_STS_SUCCESS) return HideResult::kHidden;
    printRequestFailure(status, "array %d could not be hidden\n", number);
    // driverStoppedAnswering splits the failures: a driver that stopped answering ends the whole
    // walk, while any other status fails only this array.
    return driverStoppedAnswering(status) ? HideResult::kDriverStopped : HideResult::kDriverFailure;
}

}  // namespace

int hideArrays(const ManageRequest& request) {
    // Any disk in the request rejects the whole command before any array is touched.
    if (request.diskCount > 0) {
        print("disk switch invalid, disks can not be hidden\n");
        return 0;
    }
    if (noArrays(request)) return 0;
    bool anyHidden = false;
    // A missing number is printed and fails the command, but the walk goes on. Example: with -a 1
    // 2, array 1 already hidden and array 2 hidden now both give kDone, so the result is 1 and one
    // rescan follows.
    const int result = walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        switch (hideArray(array, request, false)) {
            case HideResult::kHidden:
                print("array %d hidden\n", array.number);
                anyHidden = true;
                return ArrayOutcome::kDone;
            case HideResult::kAlreadyHidden:
                return ArrayOutcome::kDone;
            case HideResult::kRefused:
                return ArrayOutcome::kRefused;
            case HideResult::kDriverFailure:
                // Falls out of the switch to the kFailed return below, so the walk goes on to the
                // next array.
                break;
            case HideResult::kDriverStopped:
                return ArrayOutcome::kStop;
        }
        return ArrayOutcome::kFailed;
    });
    // One rescan after the walk, sent only when at least one array was hidden, even if other
    // arrays failed; its status is ignored.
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
    bool stopped = false;
    const int result = walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        const int number = array.number;
        const SnapshotLogicalDevice& part = array.part;
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kRefused;
        if (sameText(part.Type, "LEGACY")) {
            print("Array %d is a %s type array, the unhide option is not valid.\n", number, part.Type);
            // For a named array LEGACY stops the walk and so skips the rescan; when "*" chose the
            // array it is only skipped.
            stopped = !request.everyArray;
            return stopUnlessEveryArray(request);
        }
        if (!isHidden(part)) {
            print("array %d is not currently hidden\n", number);
            // An array that is not hidden already has the wanted end state, so it counts as done.
            return ArrayOutcome::kDone;
        }
        if (hasActiveTask(snapshot, number)) {
            print("Un-hide not possible while a task is active on array %d,\n", number);
            print("use BIOS or wait until the task finishes.\n");
            return ArrayOutcome::kRefused;
        }
        // Unlike hide, no expected ID is passed here, and a driver failure of any kind stops the
        // walk.
        const std::uint32_t status = changeAttributes(request, part, KX_LD_UNHIDE);
        if (status != KX_STS_SUCCESS) {
            printRequestFailure(status, "could not un-hide array %d\n", number);
            stopped = true;
            return ArrayOutcome::kStop;
        }
        print("array %d un-hidden\n", number);
        return ArrayOutcome::kDone;
    });
    // A stop leaves the rescan out; refusals of single arrays do not.
    if (stopped) return 0;
    (void)KX_ApiRescan(request.group, 0, 1);
    return result;
}

int nameArrays(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    // The count stops at kManageNameCapacity - 1 even when the name fills its buffer with no
    // terminator; the name is sent with this length.
    const auto length = static_cast<std::uint32_t>(strnlen(request.name, kManageNameCapacity - 1));
    return walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kRefused;
        if (hasActiveTask(snapshot, array.number)) {
            // TransformType only fills in the message; whether a task is active is decided by
            // hasActiveTask.
            print("can't change array name while %s task is active\n", array.part.TransformType);
            return ArrayOutcome::kRefused;
        }
        const std::uint32_t status =
            KX_ApiManageDevicePrivateLogicalDevice(request.group, array.part.Name, request.name, length, 1);
        if (status == KX_STS_SUCCESS) return ArrayOutcome::kDone;
        printRequestFailure(status, "could not set array %d name\n", array.number);
        return failedRequest(status);
    });
}

int setArrayScan(const ManageRequest& request) {
    if (request.diskCount > 0) {
        print("error - disks can not be specified in the --scan-array command\n");
        return 0;
    }
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    // On or off is chosen once, for the whole list.
    const std::uint32_t change = request.scan ? KX_LD_SCAN_ON : KX_LD_SCAN_OFF;
    return walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kRefused;
        const std::uint32_t status = changeAttributes(request, array.part, change);
        if (status == KX_STS_SUCCESS) {
            print(request.scan ? "array %d scan enabled\n" : "array %d scan disabled\n", array.number);
            return ArrayOutcome::kDone;
        }
        printRequestFailure(status, "array %d scan option could not be changed\n", array.number);
        return failedRequest(status);
    });
}

int recoverArrays(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    return walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        // Checked before the foreign test, so a foreign array that is on line gets the off-line
        // message instead of the foreign one.
        if (!anyPartOffline(snapshot.Arrays[array.slot])) {
            print("array %d is not off-line, can't attempt recover\n", array.number);
            return ArrayOutcome::kRefused;
        }
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kRefused;
        const std::uint32_t status = KX_ApiRecoverLogicalDevice(request.group, array.part.Name, 0);
        if (status == KX_STS_SUCCESS) return ArrayOutcome::kDone;
        printRequestFailure(status, "recover failure array %d\n", array.number);
        return failedRequest(status);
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
    auto answered = std::make_unique<ConfigSnapshot>();  // the configuration after each answer
    // confirmed carries the snapshot read after each answer into hideArray, so its checks see the
    // state at that moment.
    ManageRequest confirmed = request;
    confirmed.snapshot = answered.get();
    return walkArrays(current, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        const int number = array.number;
        // A foreign array the user named stops the whole command; one chosen by "*" is reported
        // and skipped.
        if (isForeignArray(snapshot, array.slot, true)) return stopUnlessEveryArray(current);
        if (isSystemArray(current, number)) {
            print(
                "skipping array %d, can't secure erase a system array\nunmount any file systems or use "
                "BIOS\n",
                number);
            return ArrayOutcome::kRefused;
        }
        if (array.part.ReferenceCount != 0) {
            print(
                "array %d is locked by another application and cannot be secure-erased\nunmount any file "
                "systems or use BIOS\n",
                number);
            return ArrayOutcome::kRefused;
        }
        print("\nSecure erase Array %d, are you sure?(YES,NO):  ", number);
        // Any answer that readYesAnswer rejects leaves the array untouched and fails the command;
        // the walk then asks about the next array.
        if (!readYesAnswer()) {
            print("\nArray %d not secure erased. \n", number);
            return ArrayOutcome::kFailed;
        }
        // While the question waited, someone may have deleted the array and a new one taken its number:
        // only the array the question was about is erased.
        const ConfirmedArray still = confirmArray(request.group, answered.get(), number, array.part.ID);
        // If the configuration cannot be read again, the walk stops and no later array is asked
        // about.
        if (still == ConfirmedArray::kUnreadable) return ArrayOutcome::kStop;
        if (still == ConfirmedArray::kChanged) {
            print("array %d changed while waiting for the answer, not secure erased\n", number);
            return ArrayOutcome::kFailed;
        }
        // The slot is taken from answered, not from fresh, so the part is the record that
        // confirmArray has just checked by number and ID.
        const int slot = findArray(*answered, number);
        const WalkedArray same{number, slot, firstPart(answered->Arrays[slot])};
        // Its own refusals print; the erase goes ahead whether or not the array could be hidden.
        (void)hideArray(same, confirmed, true);
        // The ID is passed once more, so the driver can reject an array replaced after the hide;
        // the check below turns that rejection into a plain failure.
        const std::uint32_t status =
            KX_ApiSecureEraseLogicalDevice(current.group, same.part.Name, 0, 0, same.part.ID);
        if (status == KX_STS_SUCCESS) return ArrayOutcome::kDone;
        if (status == KX_STS_DEVICE_ID_MISMATCH || status == KX_STS_LOGICAL_DEVICE_NOT_FOUND) {
            print("array %d changed while waiting for the answer, not secure erased\n", number);
            return ArrayOutcome::kFailed;
        }
        printRequestFailure(status, "Failed to secure-erase array %d\n", number);
        return failedRequest(status);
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
    bool skippedNamed = false;  // a foreign array the user named is left out: not everything was done
    // The loop ends at the first refusal; arrays that this run already hid are unhidden below when
    // the offline request is not sent or does not succeed.
    for (int a = 0; a < request.arrayCount && !refused; ++a) {
        const int number = request.arrays[a];
        const int slot = findArray(snapshot, number);
        // An unknown number refuses the whole operation, where the shared walk would only fail the
        // command and go on.
        if (slot < 0) {
            print("array %d does not exist\n", number);
            refused = true;
            break;
        }
        const SnapshotLogicalDevice& part = firstPart(snapshot.Arrays[slot]);
        // The foreign check comes after the system, task and reference checks, so those rules
        // still refuse the operation for a foreign array.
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
            // With "*" a foreign array is left out without changing the result.
            skippedNamed = skippedNamed || !request.everyArray;
            continue;
        } else {
            // An array that was already hidden is used as it is and not recorded, so a later
            // failure leaves it hidden.
            if (!isHidden(part)) {
                const std::uint32_t status = changeAttributes(request, part, KX_LD_HIDE);
                if (status != KX_STS_SUCCESS) {
                    printRequestFailure(status, "could not hide array %d for prepare to remove\n", number);
                    refused = true;
                    break;
                }
                hiddenHere[hiddenCount++] = slot;
            }
            // removal collects the first part's name of each array to take off line.
            putRouteName(removal[removalCount++], part.Name);
        }
    }
    std::uint32_t status = KXTL_STS_INVALID_PARAMETER;  // nothing to take off line
    // All collected arrays go off line in a single request; nothing is sent when anything was
    // refused.
    if (!refused && removalCount > 0)
        status = KX_ApiOfflineLogicalDevice(request.group, static_cast<std::uint32_t>(removalCount),
                                            removal.get(), 1);
    if (status == KX_STS_SUCCESS) {
        print(removalCount == 1
                  ? "array has been removed from the configuration and can by physically removed "
                    "from the system\n"
                  : "arrays have been removed from the configuration and can by physically removed "
                    "from the system\n");
        print(
            "arrays can be brought back into the configuration on this or another system with a -M "
            "--rescan\n");
        // Even when the offline request succeeds, skipping an array the user named makes the
        // command return 0.
        return skippedNamed ? 0 : 1;
    }
    // Every array this run hid is unhidden again, whatever the cause of the failure; the statuses
    // of these requests are ignored.
    for (int i = 0; i < hiddenCount; ++i)
        (void)changeAttributes(request, firstPart(snapshot.Arrays[hiddenHere[i]]), KX_LD_UNHIDE);
    // Refusals have already printed their reason; only a driver failure, or a list in which every
    // array was skipped, reaches this message with its status.
    if (!refused)
        printRequestFailure(status,
                            "prepare to remove failure, check for disks used in more than one array\n");
    return 0;
}
