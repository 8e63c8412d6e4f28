// The walk the disk settings share, beside the array walk: each disk of the request's list in turn, found
// in the snapshot and handed to the setting's own step, which prints what it did.
#pragma once

#include "config/snapshot.h"
#include "frontend/manage_request.h"

// One disk of the list, found in the snapshot.
struct WalkedDisk {
    int number;  // as the user gave it
    int index;   // its record in the snapshot's disk table
};

// How the walk ended.
enum class DiskWalkResult {
    kDone,     // every step succeeded
    kFailed,   // a step failed; the walk went on to the last disk
    kStopped,  // a disk could not be found or belongs to a foreign array: the walk stopped there
};

// Prints "no disks specfied\n" and returns true when the request lists no disk.
[[nodiscard]] bool noDisks(const ManageRequest& request);

// The disk a setting may change: its record index, or -1 after "disk %d not found\n" and "disk %d not
// present or valid\n", or after the foreign-disk message.
[[nodiscard]] int settingDiskIndex(const ManageRequest& request, int number);

// Walks the request's disks in order; step returns false when its disk failed.
template <typename Step>
[[nodiscard]] DiskWalkResult walkDisks(const ManageRequest& request, Step step) {
    bool failed = false;
    for (int i = 0; i < request.diskCount; ++i) {
        const int number = request.disks[i];
        const int index = settingDiskIndex(request, number);
        if (index < 0) return DiskWalkResult::kStopped;
        if (!step(WalkedDisk{number, index})) failed = true;
    }
    return failed ? DiskWalkResult::kFailed : DiskWalkResult::kDone;
}
