/*
 * Implements the manage operations on array tasks: starting and stopping checks, setting task
 * priority, pausing, resuming or removing tasks, and unlinking copies. Each operation walks
 * request.arrays in order and looks each array up in the request's snapshot. It prints why it
 * refuses an array and sends a KX API request for the rest. A failed request makes the result 0.
 * Some operations also end with 0 on a refusal when only one array was named. Arrays reported as
 * foreign are skipped without a message.
 */
#include "cli/manage/task_ops.h"

#include <cstdint>
#include <cstring>

#include "api/logical_device_requests.h"
#include "channel/kx_status.h"
#include "config/snapshot.h"
#include "frontend/output.h"
#include "frontend/route_slots.h"
#include "frontend/snapshot_queries.h"

namespace {

// Prints the given message and returns true when no array was named; every caller then returns 0.
bool noArrays(const ManageRequest& request, const char* message = "no array specified\n") {
    if (request.arrayCount > 0) return false;
    print("%s", message);
    return true;
}

bool sameText(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// findArray gives the array's slot or a negative value. The slot is stored even when negative. All
// fields the callers read come from the array's first part.
const SnapshotLogicalDevice* arrayPart(const ManageRequest& request, int number, int* slot = nullptr) {
    const int found = findArray(*request.snapshot, number);
    if (slot != nullptr) *slot = found;
    return found < 0 ? nullptr : &firstPart(request.snapshot->Arrays[found]);
}

// With a single array a refusal fails the command; with several the next array follows.
bool singleArray(const ManageRequest& request) {
    return request.arrayCount == 1;
}

// bitmap is 0 for a plain check and 1 for a bitmap check, and is passed straight to
// KX_ApiCheckLogicalDevice. Refusals are tried in order: missing array, task already active, not
// redundant, state not NORMAL.
int startCheck(const ManageRequest& request, std::uint32_t bitmap) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    bool failed = false;
    for (int a = 0; a < request.arrayCount; ++a) {
        const int number = request.arrays[a];
        const SnapshotLogicalDevice* part = arrayPart(request, number);
        if (part == nullptr) {
            print("can't find array %d\n", number);
        } else if (hasActiveTask(snapshot, number)) {
            print("can't start check on array %d, a %s task is already active\n", number,
                  part->TransformType);
        } else if (!isRedundant(snapshot, number)) {
            print("can't start check on array %d, not a redundant type\n", number);
        } else if (!sameText(part->State, "NORMAL")) {
            print("can't start check on array %d, state is not NORMAL\n", number);
        } else {
            // A successful start moves to the next array without the single-array test.
            if (KX_ApiCheckLogicalDevice(request.group, part->Name, bitmap, 0, 0) == KX_STS_SUCCESS) continue;
            // A failed plain check ends the whole command at once, even with more arrays left. A
            // failed bitmap check only marks the result and goes on.
            if (bitmap == 0) {
                print("check start failure array %d\n", number);
                return 0;
            }
            print("check bitmap start failure array %d\n", number);
            failed = true;
        }
        // Reached after any refusal or a failed bitmap start. With one array it ends with 0. With
        // several, the refusal alone leaves the result at 1.
        if (singleArray(request)) return 0;
    }
    return failed ? 0 : 1;
}

}  // namespace

int checkStart(const ManageRequest& request) {
    return startCheck(request, 0);
}

int bitmapCheckStart(const ManageRequest& request) {
    return startCheck(request, 1);
}

// Refusals never stop the loop and never change the result, so a run with only refusals returns 1.
// An array with no active task, or whose task is not CHECK, gets the "not active" message.
int checkEnd(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    bool failed = false;
    for (int a = 0; a < request.arrayCount; ++a) {
        const int number = request.arrays[a];
        const SnapshotLogicalDevice* part = arrayPart(request, number);
        if (part == nullptr) {
            print("can't find array %d\n", number);
        } else if (hasActiveTask(snapshot, number) && !isRedundant(snapshot, number)) {
            print("can't start check on array %d, not a redundant type\n", number);
        } else if (hasActiveTask(snapshot, number) && sameText(part->TransformType, "CHECK")) {
            // The arguments 0 and 1 after the name, compared with 0 and 0 in startCheck, select
            // stopping a plain check.
            if (KX_ApiCheckLogicalDevice(request.group, part->Name, 0, 1, 0) != KX_STS_SUCCESS) {
                print("check stop failure array %d\n", number);
                failed = true;
            }
        } else {
            print("can't stop check on array %d, a CHECK task is not active\n", number);
        }
    }
    return failed ? 0 : 1;
}

// Unlike checkEnd, the missing task is tested before redundancy. An active task of any other type
// gets the CHECK_BITMAP message.
int bitmapCheckEnd(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    bool failed = false;
    for (int a = 0; a < request.arrayCount; ++a) {
        const int number = request.arrays[a];
        const SnapshotLogicalDevice* part = arrayPart(request, number);
        if (part == nullptr) {
            print("can't find array %d\n", number);
        } else if (!hasActiveTask(snapshot, number)) {
            print("can't stop check on array %d, a CHECK task is not active\n", number);
        } else if (!isRedundant(snapshot, number)) {
            print("can't start check on array %d, not a redundant type\n", number);
        } else if (sameText(part->TransformType, "CHECK_BITMAP")) {
            if (KX_ApiCheckLogicalDevice(request.group, part->Name, 1, 1, 0) != KX_STS_SUCCESS) {
                print("check bitmap stop failure array %d\n", number);
                failed = true;
            }
        } else {
            print("can't stop check on array %d, a CHECK_BITMAP task is not active\n", number);
        }
    }
    return failed ? 0 : 1;
}

// There is no empty-list test here, so no arrays gives 1 with nothing printed.
int setTaskPriority(const ManageRequest& request) {
    const ConfigSnapshot& snapshot = *request.snapshot;
    bool failed = false;
    for (int a = 0; a < request.arrayCount; ++a) {
        const int number = request.arrays[a];
        int slot = -1;
        const SnapshotLogicalDevice* part = arrayPart(request, number, &slot);
        if (part == nullptr) {
            print("can't find array %d\n", number);
        } else if (!hasActiveTask(snapshot, number)) {
            print("can't set priority on array %d, a task is not active\n", number);
        } else if (isForeignArray(snapshot, slot, true)) {
        } else if (KX_ApiSetTaskPriority(request.group, part->Name,
                                         static_cast<std::uint32_t>(request.taskPriority),
                                         1) != KX_STS_SUCCESS) {
            print("set priority failure array %d\n", number);
            failed = true;
        }
    }
    return failed ? 0 : 1;
}

int controlTask(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    const std::uint32_t operation = request.taskOperation;
    bool failed = false;
    for (int a = 0; a < request.arrayCount; ++a) {
        const int number = request.arrays[a];
        int slot = -1;
        const SnapshotLogicalDevice* part = arrayPart(request, number, &slot);
        if (part == nullptr) {
            print("can't find array %d\n", number);
            if (singleArray(request)) return 0;
            continue;
        }
        // A foreign array is skipped without a message, even when it is the only one.
        if (isForeignArray(snapshot, slot, true)) continue;
        const char* refusal = nullptr;
        // Each refusal text is a format string that takes the array number.
        if (!hasActiveTask(snapshot, number))
            refusal = "no task is active on array %d\n";
        else if (operation == kTaskResume && !sameText(part->TransformState, "PAUSED"))
            refusal = "can't resume, task not paused array %d\n";
        else if (operation == kTaskPause && sameText(part->TransformState, "PAUSED"))
            refusal = "task already paused array %d\n";
        if (refusal != nullptr) {
            print(refusal, number);
            if (singleArray(request)) return 0;
            continue;
        }
        // Removal is refused for a TRANSFORM task, and for a two-part array whose parts differ in
        // either count. For example, FirstCount 4 against 3 is refused. These refusals go on to
        // the next array even when only one was named, so they leave the result at 1.
        if (operation == kTaskRemove) {
            const SnapshotArray& array = snapshot.Arrays[slot];
            if (sameText(part->TransformType, "TRANSFORM")) {
                print("the transform task on array %d cannot be removed, try pause instead\n", number);
                continue;
            }
            if (partCount(array) == 2 && (array.Parts[0].FirstCount != array.Parts[1].FirstCount ||
                                          array.Parts[0].SecondCount != array.Parts[1].SecondCount)) {
                print(
                    "the failover task on array %d using the distributed spare option cannot be removed, try "
                    "pause instead\n",
                    number);
                continue;
            }
        }
        // Every array that passes gets its request, whatever the previous one answered.
        KX_RouteSlot names[1];
        putRouteName(names[0], part->Name);
        if (KX_ApiTaskControlLogicalDevice(request.group, operation, 1, names, 1) != KX_STS_SUCCESS) {
            print("task operation failed on array %d\n", number);
            failed = true;
        } else if (operation == kTaskPause) {
            print("pause command sent to task on array %d\n", number);
        } else if (operation == kTaskResume) {
            print("resume command sent to task on array %d\n", number);
        } else {
            // Any operation other than pause or resume is reported as a remove.
            print("remove command sent to task on array %d\n", number);
        }
    }
    return failed ? 0 : 1;
}

// Only a source array, whose ID equals its CopyFromID, is unlinked, by sending a task remove. A
// destination array is skipped with a message.
int unlinkCopy(const ManageRequest& request) {
    if (noArrays(request, "no array specified for unlink\n")) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    bool failed = false;
    for (int a = 0; a < request.arrayCount; ++a) {
        const int number = request.arrays[a];
        int slot = -1;
        const SnapshotLogicalDevice* part = arrayPart(request, number, &slot);
        if (part == nullptr) {
            print("can't find array %d\n", number);
        } else if (!sameText(part->TransformType, "COPY")) {
            print("COPY task not active array %d\n", number);
        } else if (isForeignArray(snapshot, slot, true)) {
        } else if (part->ID != part->CopyFromID) {
            print("skipping destination array %d, must unlink source array\n", number);
        } else {
            // The progress is printed first with one decimal in a five-wide field. For example, 42
            // prints " 42.0%".
            print("the copy task on array %d has reached %5.1f%%\n", number,
                  static_cast<double>(part->TransformPercentComplete));
            KX_RouteSlot names[1];
            putRouteName(names[0], part->Name);
            if (KX_ApiTaskControlLogicalDevice(request.group, kTaskRemove, 1, names, 1) == KX_STS_SUCCESS) {
                print("unlink successful array %d\n", number);
                continue;
            }
            print("unlink failed array %d\n", number);
            failed = true;
            // Only a failed send for a lone array ends the command early; the refusals above never
            // do.
            if (singleArray(request)) return 0;
        }
    }
    return failed ? 0 : 1;
}
