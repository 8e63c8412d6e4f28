/*
 * Adds and removes dedicated spares of arrays and global spares, checking the request's arrays and
 * disks against the snapshot before anything is sent. Adding dedicated spares validates one array
 * at a time with checkDedicatedSpares, which fills route slots, and then sends one request naming
 * all of the request's disks. Removing dedicated spares walks the arrays and sends one request per
 * disk that is really a spare. Removing all spares sends one request per array. Adding and
 * removing global spares share changeGlobalSpares, driven by a GlobalSpareChange record that holds
 * the action, the target state and the messages.
 */
#include "manage/spare_ops.h"

#include <algorithm>
#include <cstdint>

#include "api/logical_device_requests.h"
#include "api/physical_device_requests.h"
#include "channel/kx_status.h"
#include "config/snapshot.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "frontend/route_slots.h"
#include "frontend/snapshot_queries.h"
#include "manage/array_walk.h"
#include "manage/disk_walk.h"

namespace {

// The limit counts spares already assigned: an array with 3 spares and a request for 2 disks gives
// 5, over 4, so the array is refused.
constexpr int kMaxDedicatedSpares = 4;
// kAdd and kRemove are passed as the action argument of KX_ApiManageSpare.
constexpr std::uint32_t kAdd = 1;
constexpr std::uint32_t kRemove = 0;
// kDedicated and kGlobal are passed as the spare-kind argument of KX_ApiManageSpare.
constexpr std::uint32_t kDedicated = 0;
constexpr std::uint32_t kGlobal = 1;

// An array is named to the driver by its first part's name. The slot must come from a successful
// findArray.
const char* arrayRouteName(const ConfigSnapshot& snapshot, int slot) {
    return firstPart(snapshot.Arrays[slot]).Name;
}

// A disk may serve as dedicated spare of an array of several members per span only when it can hold the
// largest extent the array uses on any member disk: that is what a rebuild writes onto it. The members'
// whole disks do not matter (an array may use only part of them). Sizes are compared in sectors.
bool largeEnoughForArray(const ConfigSnapshot& snapshot, int slot, int spareIndex) {
    // Every element of every part is scanned. Example: element sizes of 1000 and 1200 sectors give
    // a largest extent of 1200, so a spare of 1100 sectors is refused and one of 1200 is accepted.
    const SnapshotArray& array = snapshot.Arrays[slot];
    std::uint64_t largestExtent = 0;
    for (int p = 0; p < partCount(array); ++p) {
        const SnapshotLogicalDevice& part = array.Parts[p];
        for (int e = 0; e < memberElementCount(part); ++e)
            largestExtent = std::max(largestExtent, part.Elements[e].Size);
    }
    return snapshot.Disks[spareIndex].Capacity >= largestExtent;
}

// The checks of one array of "-as"; fills slots with the disks' names. True when every disk passed.
bool checkDedicatedSpares(const ManageRequest& request, int number, KX_RouteSlot* slots) {
    const ConfigSnapshot& snapshot = *request.snapshot;
    // A missing array ends the checks at once, so no disk is examined.
    const int slot = findArray(snapshot, number);
    if (slot < 0) {
        print("can't find array %d\n", number);
        return false;
    }
    if (!isRedundant(snapshot, number)) {
        print("can't assign spare, array %d is not a redundant type\n", number);
        return false;
    }
    // The count test uses the first part's spares and runs before any disk is examined.
    if (request.diskCount + spareCount(firstPart(snapshot.Arrays[slot])) > kMaxDedicatedSpares) {
        print("Maximum dedicated spares per array of %d exceeded.\n", kMaxDedicatedSpares);
        return false;
    }
    bool ok = true;
    // Every disk is checked even after one fails, so each bad disk gets its own message. The slots
    // of failing disks stay empty, but a false result means they are never sent.
    for (int i = 0; i < request.diskCount; ++i) {
        const int disk = request.disks[i];
        const int index = findUsableDisk(snapshot, disk);
        if (index < 0) {
            print("disk %d not present or valid\n", disk);
            ok = false;
        } else if (isArrayMember(snapshot, number, disk)) {
            print("disk %d is already part of array %d\n", disk, number);
            ok = false;
        } else if (isDedicatedSpare(snapshot, number, disk)) {
            print("disk %d is already a spare for array %d\n", disk, number);
            ok = false;
        } else if (firstPart(snapshot.Arrays[slot]).SecondCount > 1 &&
                   !largeEnoughForArray(snapshot, slot, index)) {
            ok = false;
        } else {
            // This line is printed before the request is sent, so it does not mean the driver has
            // accepted the disk.
            print("assigning disk %d as spare for array %d\n", disk, number);
            putRouteName(slots[i], snapshot.Disks[index].Name);
        }
    }
    return ok;
}

}  // namespace

// Each array's disks are checked and sent together, one array at a time. The result is 0 if any
// array was refused or any request failed.
int addDedicatedSpares(const ManageRequest& request) {
    if (noArrays(request) || noDisks(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    int result = 1;
    for (int a = 0; a < request.arrayCount; ++a) {
        const int number = request.arrays[a];
        // Slots are zero-initialized for each array so that one array's names never carry over
        // into the next request.
        KX_RouteSlot slots[kManageMaxDisks] = {};
        // Each array is judged on its own checks: a refusal of one array does not refuse the next.
        if (!checkDedicatedSpares(request, number, slots)) {
            print("Unable to assign spare to array %d!\n", number);
            result = 0;
            continue;
        }
        // findArray cannot fail here, because checkDedicatedSpares has already found this array.
        const char* arrayName = arrayRouteName(snapshot, findArray(snapshot, number));
        const std::uint32_t status =
            KX_ApiManageSpare(request.group, arrayName, static_cast<std::uint32_t>(request.diskCount), slots,
                              kAdd, kDedicated, 1);
        // A SMART error ends the command at once: arrays after this one get no request.
        if (status == KX_STS_DEVICE_SMART_ERROR) {
            print("The command failed because a drive is displaying SMART errors\n");
            return 0;
        }
        if (status != KX_STS_SUCCESS) {
            printRequestFailure(status, "Error assigning spare.\n");
            // A stopped driver also ends the command, while other refusals only mark the result
            // and go on to the next array.
            if (driverStoppedAnswering(status)) return 0;
            result = 0;
        }
    }
    return result;
}

// For each array, refuses one with an active task or one that is off-line, then removes each of
// the request's disks that is a dedicated spare of it.
int removeDedicatedSpares(const ManageRequest& request) {
    if (noArrays(request) || noDisks(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    return walkArrays(request, MissingArray::kStops, [&](const WalkedArray& array) {
        const int number = array.number;
        if (hasActiveTask(snapshot, number)) {
            print("can't remove spare while %s task is active\n", array.part.TransformType);
            return ArrayOutcome::kRefused;
        }
        if (isOfflineArray(snapshot, number)) {
            print("array %d is off-line, spares cannot be removed\n", number);
            return ArrayOutcome::kRefused;
        }
        ArrayOutcome outcome = ArrayOutcome::kDone;
        for (int i = 0; i < request.diskCount; ++i) {
            const int disk = request.disks[i];
            const int index = findUsableDisk(snapshot, disk);
            // An unusable disk marks the array failed, but the remaining disks are still tried.
            if (index < 0) {
                print("disk %d not present or valid\n", disk);
                outcome = ArrayOutcome::kFailed;
                continue;
            }
            if (!isDedicatedSpare(snapshot, number, disk)) {
                print("disk %d is not a spare for array %d\n", disk, number);
                // A disk that is not a spare of this array is only reported and does not change
                // the outcome.
                continue;
            }
            KX_RouteSlot diskSlot[1];
            putRouteName(diskSlot[0], snapshot.Disks[index].Name);
            const std::uint32_t status =
                KX_ApiManageSpare(request.group, array.part.Name, 1, diskSlot, kRemove, kDedicated, 1);
            if (status != KX_STS_SUCCESS) {
                printRequestFailure(status, "error removing spare\n");
                // The first refused removal stops the walk, and later disks of this array are not
                // tried.
                return ArrayOutcome::kStop;
            }
        }
        return outcome;
    });
}

// Removes every spare of each array in the request with one request per array, refusing any array
// that has an active task.
int removeAllSpares(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    return walkArrays(request, MissingArray::kStops, [&](const WalkedArray& array) {
        if (hasActiveTask(snapshot, array.number)) {
            print("can't remove spares while %s task is active\n", array.part.TransformType);
            return ArrayOutcome::kRefused;
        }
        const std::uint32_t status = KX_ApiRemoveAllSpares(request.group, array.part.Name, 1);
        if (status == KX_STS_SUCCESS) {
            print("all spares for array %d removed\n", array.number);
            return ArrayOutcome::kDone;
        }
        // The other arrays still get their request; the command reports the failure in its status.
        printRequestFailure(status, "error removing spares\n");
        // The array's outcome is whatever failedRequest makes of the status.
        return failedRequest(status);
    });
}

namespace {

// What adding and removing global spares say and send; one walk over the disk list serves both.
struct GlobalSpareChange {
    std::uint32_t action;        // kAdd or kRemove
    bool toGlobalSpare;          // a disk already in that state is skipped
    const char* alreadyMessage;  // "disk %d ..." for a skipped disk
    const char* failureMessage;  // the driver refused: the command stops
    const char* doneMessage;     // "disk %d ..." after each change
};

// The add case targets GlobalSpare nonzero, so a disk already marked is skipped with "already a
// global spare".
constexpr GlobalSpareChange kAddGlobal = {kAdd, true, "disk %d is already a global spare\n",
                                          "error adding global spare\n", "disk %d added as global spare\n"};
// The remove case targets GlobalSpare zero.
constexpr GlobalSpareChange kRemoveGlobal = {kRemove, false, "disk %d is not assigned as a global spare\n",
                                             "error removing global spare\n",
                                             "disk %d removed as global spare\n"};

// Sends one request per disk in request order. The first unusable disk or refused request returns
// 0, and disks changed before it stay changed.
int changeGlobalSpares(const ManageRequest& request, const GlobalSpareChange& change) {
    const ConfigSnapshot& snapshot = *request.snapshot;
    for (int i = 0; i < request.diskCount; ++i) {
        const int disk = request.disks[i];
        const int index = findUsableDisk(snapshot, disk);
        if (index < 0) {
            print("disk %d not present or valid\n", disk);
            return 0;
        }
        // The disk is skipped when its current state already equals the target: adding a disk
        // whose GlobalSpare is nonzero gives true == true, so no request is sent.
        if ((snapshot.Disks[index].GlobalSpare != 0) == change.toGlobalSpare) {
            print(change.alreadyMessage, disk);
            continue;
        }
        KX_RouteSlot diskSlot[1];
        putRouteName(diskSlot[0], snapshot.Disks[index].Name);
        const std::uint32_t status =
            KX_ApiManageSpare(request.group, nullptr, 1, diskSlot, change.action, kGlobal, 1);
        // Only a disk being added is judged by its SMART state.
        if (change.action == kAdd && status == KX_STS_DEVICE_SMART_ERROR) {
            print("The command failed because a drive is displaying SMART errors\n");
            return 0;
        }
        if (status != KX_STS_SUCCESS) {
            printRequestFailure(status, "%s", change.failureMessage);
            return 0;
        }
        print(change.doneMessage, disk);
    }
    return 1;
}

}  // namespace

// Any array argument returns 0 before a disk is examined.
int addGlobalSpares(const ManageRequest& request) {
    if (noDisks(request)) return 0;
    if (request.arrayCount > 0) {
        print("unnecessary array argument, ignoring\n");
        return 0;
    }
    return changeGlobalSpares(request, kAddGlobal);
}

// Unlike adding, removing does not check for array arguments.
int removeGlobalSpares(const ManageRequest& request) {
    if (noDisks(request)) return 0;
    return changeGlobalSpares(request, kRemoveGlobal);
}
