/*
 * Checks each table's too-large message. The disk count is one fewer than the capacity (65 gives
 * 64), and other tables show their capacity as it is. Per-array tables name the array, or say "an
 * array" when the array is -1.
 */
#include "frontend/snapshot_load.h"

#include <gtest/gtest.h>

TEST(SnapshotLoad, TooLargeMessageNamesWhatDidNotFit) {
    const struct {
        SnapshotTable table;
        std::uint32_t capacity;
        std::int32_t array;
        const char* message;
    } cases[] = {
        {SnapshotTable::kDisks, 65, -1, "configuration too large to report: more than 64 disks\n"},
        {SnapshotTable::kEnclosures, 16, -1, "configuration too large to report: more than 16 enclosures\n"},
        {SnapshotTable::kArrays, 256, -1, "configuration too large to report: more than 256 arrays\n"},
        {SnapshotTable::kMembers, 64, 5,
         "configuration too large to report: array 5 has more than 64 members\n"},
        {SnapshotTable::kMembers, 64, -1,
         "configuration too large to report: an array has more than 64 members\n"},
        {SnapshotTable::kSpares, 15, 2,
         "configuration too large to report: array 2 has more than 15 dedicated spares\n"},
    };
    for (const auto& c : cases) {
        SnapshotLoadError error;
        // The message is built from table, capacity and array alone; problem is set as a real
        // too-large error would carry it.
        error.problem = SnapshotProblem::kTooLarge;
        error.table = c.table;
        error.capacity = c.capacity;
        error.array = c.array;
        EXPECT_EQ(c.message, snapshotTooLargeMessage(error));
    }
}
