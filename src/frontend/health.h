// The health of arrays and disks as the machine outputs tell it ("--health", the metrics, the JSON
// report): one rule for all of them.
#pragma once

#include "config/snapshot.h"

// Ordered from best to worst; the values are the exit statuses of "--health".
enum class ArrayHealth {
    kNormal = 0,    // NORMAL, and not rebuilding
    kDegraded = 2,  // CRITICAL, or rebuilding onto a spare (task RESTORE)
    kFailed = 3,    // OFFLINE, and every state that is neither of the above (LOCKED, OUTDATE, UNKNOWN)
};

// The worse of the array's parts (a transform has two).
ArrayHealth arrayHealth(const SnapshotArray& array);

// The worse of two.
ArrayHealth worseHealth(ArrayHealth a, ArrayHealth b);

// A disk is healthy when its State is "Online".
bool diskHealthy(const SnapshotDisk& disk);

// What a "--health" run has seen so far over all groups: the worst health of the arrays reported. The
// query report adds to it; the entry point reads it at the end.
void noteReportedHealth(ArrayHealth health);
ArrayHealth reportedHealth();
