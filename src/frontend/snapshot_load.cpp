/*
 * Turns a failed configuration load into either a printed stop or permission to carry on.
 * loadCommandSnapshot treats a LoadConfigSnapshot result of 1 as success. For a failure it prints
 * either the driver-stopped message or the too-large message that snapshotTooLargeMessage builds
 * from kTableNames.
 */
#include "frontend/snapshot_load.h"

#include <cstdio>

#include "frontend/output.h"
#include "frontend/request_failure.h"

namespace {

struct TableName {
    SnapshotTable table;
    const char* name;
    bool perArray;        // the room is per array: the message names the array
    // Subtracted from the capacity before printing, so a disk capacity of 65 reads as more than 64
    // disks.
    std::uint32_t other;  // records of the table that are not what the message counts
};

constexpr TableName kTableNames[] = {
    // The group's own device has a disk record: the disks a user counts are one fewer.
    {SnapshotTable::kDisks, "disks", false, 1},
    {SnapshotTable::kEnclosures, "enclosures", false, 0},
    {SnapshotTable::kArrays, "arrays", false, 0},
    {SnapshotTable::kMembers, "members", true, 0},
    {SnapshotTable::kSpares, "dedicated spares", true, 0},
};

}  // namespace

std::string snapshotTooLargeMessage(const SnapshotLoadError& error) {
    const TableName* entry = nullptr;
    // A table missing from kTableNames leaves entry null and gets the generic message.
    for (const TableName& t : kTableNames)
        if (t.table == error.table) entry = &t;
    char text[160];
    // The guard keeps a capacity smaller than other from wrapping below zero; such a capacity is
    // printed unchanged.
    const std::uint32_t room =
        entry == nullptr || error.capacity < entry->other ? error.capacity : error.capacity - entry->other;
    if (entry == nullptr) {
        std::snprintf(text, sizeof text, "configuration too large to report\n");
    } else if (!entry->perArray) {
        std::snprintf(text, sizeof text, "configuration too large to report: more than %u %s\n", room,
                      entry->name);
    } else if (error.array >= 0) {
        std::snprintf(text, sizeof text, "configuration too large to report: array %d has more than %u %s\n",
                      error.array, room, entry->name);
    } else {
        std::snprintf(text, sizeof text, "configuration too large to report: an array has more than %u %s\n",
                      room, entry->name);
    }
    return text;
}

bool loadCommandSnapshot(const KX_GroupRecord* group, ConfigSnapshot* snapshot) {
    SnapshotLoadError error;
    if (LoadConfigSnapshot(group, snapshot, &error) == 1) return true;
    if (error.problem == SnapshotProblem::kNoText && driverStoppedAnswering(error.status)) {
        print("%s", kDriverStoppedMessage);
        return false;
    }
    // Any problem other than these two lets the command carry on with what the snapshot holds.
    if (error.problem != SnapshotProblem::kTooLarge) return true;
    print("%s", snapshotTooLargeMessage(error).c_str());
    return false;
}
