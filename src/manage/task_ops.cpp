/*
 * Runs the operations on an array's background task: starting and stopping checks, setting task
 * priority, pausing, resuming or removing a task, and unlinking a copy. Each routine walks the
 * request's arrays with MissingArray::kGoesOn, so an array that is not found does not end the
 * walk. Each lambda tests the array part's task fields (TransformType, TransformState) against the
 * snapshot before sending at most one request, and returns kRefused when a rule refuses the array.
 * The check routines share KX_ApiCheckLogicalDevice and differ only in its arguments: the bitmap
 * flag with stop 0 starts a check, (0, 1) stops a plain check and (1, 1) stops a bitmap check.
 */
#include "manage/task_ops.h"

#include <cstdint>
#include <cstring>

#include "api/logical_device_requests.h"
#include "channel/kx_status.h"
#include "config/snapshot.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "frontend/route_slots.h"
#include "frontend/snapshot_queries.h"
#include "manage/array_walk.h"

namespace {

// The comparison is exact and case-sensitive, so "Paused" does not match "PAUSED".
bool sameText(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// Starts a plain check (bitmap 0) or a bitmap check (bitmap 1) on each array. The rules are tried
// in order: no active task, a redundant type, then state "NORMAL". Only the first rule that fails
// is reported.
int startCheck(const ManageRequest& request, std::uint32_t bitmap) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    return walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        const int number = array.number;
        if (hasActiveTask(snapshot, number)) {
            print("can't start check on array %d, a %s task is already active\n", number,
                  array.part.TransformType);
        } else if (!isRedundant(snapshot, number)) {
            print("can't start check on array %d, not a redundant type\n", number);
        } else if (!sameText(array.part.State, "NORMAL")) {
            print("can't start check on array %d, state is not NORMAL\n", number);
        } else {
            const std::uint32_t status =
                KX_ApiCheckLogicalDevice(request.group, array.part.Name, bitmap, 0, 0);
            if (status == KX_STS_SUCCESS) return ArrayOutcome::kDone;
            // A refused plain check stops the whole walk. A refused bitmap check takes its outcome
            // from failedRequest.
            if (bitmap == 0) {
                printRequestFailure(status, "check start failure array %d\n", number);
                return ArrayOutcome::kStop;
            }
            printRequestFailure(status, "check bitmap start failure array %d\n", number);
            return failedRequest(status);
        }
        return ArrayOutcome::kRefused;
    });
}

}  // namespace

int checkStart(const ManageRequest& request) {
    return startCheck(request, 0);
}

int bitmapCheckStart(const ManageRequest& request) {
    return startCheck(request, 1);
}

// Stops a plain CHECK task on each array. Any array without an active CHECK task, whether it has
// no task or a task of another type, is refused with the "not active" message.
int checkEnd(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    return walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        const int number = array.number;
        // Only an array that has an active task reaches the redundancy test.
        if (hasActiveTask(snapshot, number) && !isRedundant(snapshot, number)) {
            print("can't start check on array %d, not a redundant type\n", number);
        } else if (hasActiveTask(snapshot, number) && sameText(array.part.TransformType, "CHECK")) {
            const std::uint32_t status = KX_ApiCheckLogicalDevice(request.group, array.part.Name, 0, 1, 0);
            if (status == KX_STS_SUCCESS) return ArrayOutcome::kDone;
            printRequestFailure(status, "check stop failure array %d\n", number);
            return failedRequest(status);
        } else {
            print("can't stop check on array %d, a CHECK task is not active\n", number);
        }
        return ArrayOutcome::kRefused;
    });
}

// Stops a CHECK_BITMAP task on each array. The rules are tried in order: an active task, a
// redundant type, then the task type.
int bitmapCheckEnd(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    return walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        const int number = array.number;
        if (!hasActiveTask(snapshot, number)) {
            print("can't stop check on array %d, a CHECK task is not active\n", number);
        } else if (!isRedundant(snapshot, number)) {
            print("can't start check on array %d, not a redundant type\n", number);
        } else if (sameText(array.part.TransformType, "CHECK_BITMAP")) {
            const std::uint32_t status = KX_ApiCheckLogicalDevice(request.group, array.part.Name, 1, 1, 0);
            if (status == KX_STS_SUCCESS) return ArrayOutcome::kDone;
            printRequestFailure(status, "check bitmap stop failure array %d\n", number);
            return failedRequest(status);
        } else {
            print("can't stop check on array %d, a CHECK_BITMAP task is not active\n", number);
        }
        return ArrayOutcome::kRefused;
    });
}

// Sets the request's task priority on each array with an active task. The signed priority is cast
// to uint32 for the driver.
int setTaskPriority(const ManageRequest& request) {
    const ConfigSnapshot& snapshot = *request.snapshot;
    return walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        if (!hasActiveTask(snapshot, array.number)) {
            print("can't set priority on array %d, a task is not active\n", array.number);
            return ArrayOutcome::kRefused;
        }
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kRefused;
        const std::uint32_t status = KX_ApiSetTaskPriority(
            request.group, array.part.Name, static_cast<std::uint32_t>(request.taskPriority), 1);
        if (status == KX_STS_SUCCESS) return ArrayOutcome::kDone;
        printRequestFailure(status, "set priority failure array %d\n", array.number);
        return failedRequest(status);
    });
}

// Pauses, resumes or removes the active task of each array according to request.taskOperation. The
// foreign test comes before the active-task test, so a foreign array is refused even when it has
// no task.
int controlTask(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    const std::uint32_t operation = request.taskOperation;
    return walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        const int number = array.number;
        const SnapshotLogicalDevice& part = array.part;
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kRefused;
        if (!hasActiveTask(snapshot, number)) {
            print("no task is active on array %d\n", number);
            return ArrayOutcome::kRefused;
        }
        // Resume needs TransformState "PAUSED"; any other state is refused without a request.
        if (operation == kTaskResume && !sameText(part.TransformState, "PAUSED")) {
            print("can't resume, task not paused array %d\n", number);
            return ArrayOutcome::kRefused;
        }
        // The end state asked for holds already: done, not refused.
        if (operation == kTaskPause && sameText(part.TransformState, "PAUSED")) {
            print("task already paused array %d\n", number);
            return ArrayOutcome::kDone;
        }
        if (operation == kTaskRemove) {
            const SnapshotArray& slot = snapshot.Arrays[array.slot];
            if (sameText(part.TransformType, "TRANSFORM")) {
                print("the transform task on array %d cannot be removed, try pause instead\n", number);
                return ArrayOutcome::kRefused;
            }
            // A two-part array whose parts differ in FirstCount or SecondCount is refused.
            // Example: parts with FirstCount 4 and 5.
            if (partCount(slot) == 2 && (slot.Parts[0].FirstCount != slot.Parts[1].FirstCount ||
                                         slot.Parts[0].SecondCount != slot.Parts[1].SecondCount)) {
                print(
                    "the failover task on array %d using the distributed spare option cannot be removed, try "
                    "pause instead\n",
                    number);
                return ArrayOutcome::kRefused;
            }
        }
        // Every array that passes gets its request, whatever the previous one answered.
        KX_RouteSlot names[1];
        putRouteName(names[0], part.Name);
        const std::uint32_t status = KX_ApiTaskControlLogicalDevice(request.group, operation, 1, names, 1);
        if (status != KX_STS_SUCCESS) {
            printRequestFailure(status, "task operation failed on array %d\n", number);
            return failedRequest(status);
        }
        // Any operation other than pause or resume is reported as remove.
        if (operation == kTaskPause) {
            print("pause command sent to task on array %d\n", number);
        } else if (operation == kTaskResume) {
            print("resume command sent to task on array %d\n", number);
        } else {
            print("remove command sent to task on array %d\n", number);
        }
        return ArrayOutcome::kDone;
    });
}

// Unlinks a copy by removing the COPY task, and only from the source array. A destination is one
// whose ID differs from CopyFromID, and it is refused.
int unlinkCopy(const ManageRequest& request) {
    if (noArrays(request, "no array specified for unlink\n")) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    return walkArrays(request, MissingArray::kGoesOn, [&](const WalkedArray& array) {
        const int number = array.number;
        const SnapshotLogicalDevice& part = array.part;
        if (!sameText(part.TransformType, "COPY")) {
            print("COPY task not active array %d\n", number);
            return ArrayOutcome::kRefused;
        }
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kRefused;
        if (part.ID != part.CopyFromID) {
            print("skipping destination array %d, must unlink source array\n", number);
            return ArrayOutcome::kRefused;
        }
        // Progress is printed before the request, with one decimal in a five-wide field: 42.5
        // prints as " 42.5%".
        print("the copy task on array %d has reached %5.1f%%\n", number,
              static_cast<double>(part.TransformPercentComplete));
        KX_RouteSlot names[1];
        putRouteName(names[0], part.Name);
        const std::uint32_t status = KX_ApiTaskControlLogicalDevice(request.group, kTaskRemove, 1, names, 1);
        if (status == KX_STS_SUCCESS) {
            print("unlink successful array %d\n", number);
            return ArrayOutcome::kDone;
        }
        printRequestFailure(status, "unlink failed array %d\n", number);
        return failedRequest(status);
    });
}
