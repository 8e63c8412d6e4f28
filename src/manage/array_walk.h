// The walk most array operations share: each array of the request's list in turn, found in the snapshot
// and handed to the operation's own step, which prints its decision and says how the walk goes on.
#pragma once

#include <cstdint>

#include "config/snapshot.h"
#include "frontend/manage_request.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "frontend/snapshot_queries.h"

// One array of the list, found in the snapshot.
struct WalkedArray {
    int number;                         // as the user gave it
    int slot;                           // its slot in the snapshot
    const SnapshotLogicalDevice& part;  // its first logical device
};

// What a step decided about its array. A command succeeds only when every array it was asked for was
// done: an array whose end state already holds counts as done.
enum class ArrayOutcome {
    kDone,     // on to the next array
    kRefused,  // on to the next array; the command fails unless "*" chose this one (a rule or state skips it)
    kFailed,   // the command fails; on to the next array all the same
    kStop,     // the command fails at once
};

// What a number missing from the snapshot does, after "can't find array %d\n": the command fails either
// way.
enum class MissingArray { kGoesOn, kStops };

// The outcome of a request the driver did not carry out, once its message is printed (printRequestFailure):
// a driver that stopped answering stops the walk, any other failure fails the command and the walk goes
// on.
[[nodiscard]] inline ArrayOutcome failedRequest(std::uint32_t status) {
    return driverStoppedAnswering(status) ? ArrayOutcome::kStop : ArrayOutcome::kFailed;
}

// Prints message and returns true when the request lists no array.
[[nodiscard]] bool noArrays(const ManageRequest& request, const char* message = "no array specified\n");

// For a refusal that stops the command: kStop for an array the user named, kRefused (reported and
// skipped) for one "*" chose.
[[nodiscard]] inline ArrayOutcome stopUnlessEveryArray(const ManageRequest& request) {
    return request.everyArray ? ArrayOutcome::kRefused : ArrayOutcome::kStop;
}

// Walks the request's arrays in order against snapshot. Returns 0 when a step failed or stopped the walk,
// a number was missing, or an array the user named was refused; else 1.
template <typename Step>
[[nodiscard]] int walkArrays(const ManageRequest& request, const ConfigSnapshot& snapshot,
                             MissingArray missing, Step step) {
    bool failed = false;
    for (int a = 0; a < request.arrayCount; ++a) {
        const int number = request.arrays[a];
        const int slot = findArray(snapshot, number);
        ArrayOutcome outcome = ArrayOutcome::kFailed;
        if (slot < 0) {
            print("can't find array %d\n", number);
            if (missing == MissingArray::kStops) outcome = ArrayOutcome::kStop;
        } else {
            outcome = step(WalkedArray{number, slot, firstPart(snapshot.Arrays[slot])});
        }
        if (outcome == ArrayOutcome::kStop) return 0;
        if (outcome == ArrayOutcome::kFailed || (outcome == ArrayOutcome::kRefused && !request.everyArray))
            failed = true;
    }
    return failed ? 0 : 1;
}

// The same against the request's own snapshot.
template <typename Step>
[[nodiscard]] int walkArrays(const ManageRequest& request, MissingArray missing, Step step) {
    return walkArrays(request, *request.snapshot, missing, step);
}
