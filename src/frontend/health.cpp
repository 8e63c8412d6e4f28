/*
 * Classifies array parts and disks by comparing the driver's state strings, folds the parts of an
 * array into one health with worseHealth, and keeps one process-wide worst health that
 * noteReportedHealth only ever raises and reportedHealth reads.
 */
#include "frontend/health.h"

#include <cstring>

#include "frontend/snapshot_queries.h"

namespace {

// RESTORE lowers a NORMAL part to degraded, e.g. State "NORMAL" with TransformType "RESTORE" gives
// kDegraded, while a CRITICAL part is degraded whatever its task.
ArrayHealth partHealth(const SnapshotLogicalDevice& part) {
    const bool rebuilding = std::strcmp(part.TransformType, "RESTORE") == 0;
    if (std::strcmp(part.State, "NORMAL") == 0) return rebuilding ? ArrayHealth::kDegraded : ArrayHealth::kNormal;
    if (std::strcmp(part.State, "CRITICAL") == 0) return ArrayHealth::kDegraded;
    // Off-line, and whatever else a driver may say: a state the tool does not know is not taken as good.
    return ArrayHealth::kFailed;
}

// Starts at kNormal and is never reset, so it holds the worst health noted in the whole process.
ArrayHealth& seenHealth() {
    static ArrayHealth instance = ArrayHealth::kNormal;
    return instance;
}

}  // namespace

// Relies on the enum values rising with severity (0, 2, 3); on a tie either argument is the same
// value.
ArrayHealth worseHealth(ArrayHealth a, ArrayHealth b) {
    return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

ArrayHealth arrayHealth(const SnapshotArray& array) {
    ArrayHealth health = ArrayHealth::kNormal;
    const int parts = partCount(array);
    for (int p = 0; p < parts; ++p) health = worseHealth(health, partHealth(array.Parts[p]));
    return health;
}

bool diskHealthy(const SnapshotDisk& disk) {
    return std::strcmp(disk.State, "Online") == 0;
}

void noteReportedHealth(ArrayHealth health) {
    seenHealth() = worseHealth(seenHealth(), health);
}

ArrayHealth reportedHealth() {
    return seenHealth();
}
