// The walk most array operations share: each array of the request's list in turn, found in the snapshot
// and handed to the operation's own step, which prints its decision and says how the walk goes on.
#pragma once

#include "config/snapshot.h"
#include "frontend/manage_request.h"
#include "frontend/output.h"
#include "frontend/snapshot_queries.h"

// One array of the list, found in the snapshot.
struct WalkedArray {
    int number;                         // as the user gave it
    int slot;                           // its slot in the snapshot
    const SnapshotLogicalDevice& part;  // its first logical device
};

// What a step decided about its array.
enum class ArrayOutcome {
    kDone,     // on to the next array
    kRefused,  // on to the next array; when the list holds only this one the command fails
    kFailed,   // the command fails; on to the next array all the same
    kStop,     // the command fails at once
};

// What a number missing from the snapshot does, after "can't find array %d\n".
enum class MissingArray { kSkipped, kRefused, kStops };

// Prints message and returns true when the request lists no array.
[[nodiscard]] bool noArrays(const ManageRequest& request, const char* message = "no array specified\n");

// Walks the request's arrays in order against snapshot. Returns 0 when a step failed or stopped the walk
// (or a refusal or missing number failed a one-array list), else 1.
template <typename Step>
[[nodiscard]] int walkArrays(const ManageRequest& request, const ConfigSnapshot& snapshot,
                             MissingArray missing, Step step) {
    bool failed = false;
    const bool lone = request.arrayCount == 1;
    for (int a = 0; a < request.arrayCount; ++a) {
        const int number = request.arrays[a];
        const int slot = findArray(snapshot, number);
        ArrayOutcome outcome = ArrayOutcome::kDone;
        if (slot < 0) {
            print("can't find array %d\n", number);
            if (missing == MissingArray::kRefused) outcome = ArrayOutcome::kRefused;
            if (missing == MissingArray::kStops) outcome = ArrayOutcome::kStop;
        } else {
            outcome = step(WalkedArray{number, slot, firstPart(snapshot.Arrays[slot])});
        }
        if (outcome == ArrayOutcome::kStop || (outcome == ArrayOutcome::kRefused && lone)) return 0;
        if (outcome == ArrayOutcome::kFailed) failed = true;
    }
    return failed ? 0 : 1;
}

// The same against the request's own snapshot.
template <typename Step>
[[nodiscard]] int walkArrays(const ManageRequest& request, MissingArray missing, Step step) {
    return walkArrays(request, *request.snapshot, missing, step);
}
