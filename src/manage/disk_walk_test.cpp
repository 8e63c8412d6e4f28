/*
 * Checks walkDisks against a snapshot that holds disks 1 and 2. Each case gives the disks asked
 * for, the disk whose step fails, the disks the step saw, the result and the printed text. Disk 7
 * is absent, so the walk stops there and never reaches the disks after it, while a failed step
 * only marks the result and the walk goes on. A final check covers noDisks's message for an empty
 * list.
 */
#include "manage/disk_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/snapshot_fixture_test.h"

namespace {

using testfixture::addDisk;
using testfixture::printed;

// A disk the snapshot does not hold stops the walk where it stands; a failed step does not.
TEST(DiskWalk, MissingDiskStopsAndFailedStepGoesOn) {
    auto snapshot = testfixture::emptySnapshot();
    addDisk(*snapshot, 1);
    addDisk(*snapshot, 2);
    ManageRequest request;
    request.snapshot = snapshot.get();
    const struct {
        std::vector<int> disks;
        int failing;  // the disk whose step fails; 0: none
        std::vector<int> visited;
        DiskWalkResult result;
        std::string output;
    } cases[] = {
        {{2, 1}, 0, {2, 1}, DiskWalkResult::kDone, ""},
        {{1, 2}, 1, {1, 2}, DiskWalkResult::kFailed, ""},
        {{1, 7, 2}, 0, {1}, DiskWalkResult::kStopped, "disk 7 not found\ndisk 7 not present or valid\n"},
        {{1, 7}, 1, {1}, DiskWalkResult::kStopped, "disk 7 not found\ndisk 7 not present or valid\n"},
    };
    for (const auto& c : cases) {
        request.diskCount = static_cast<int>(c.disks.size());
        for (std::size_t i = 0; i < c.disks.size(); ++i) request.disks[i] = c.disks[i];
        std::vector<int> visited;
        DiskWalkResult result = DiskWalkResult::kDone;
        const std::string output = printed([&] {
            result = walkDisks(request, [&](const WalkedDisk& disk) {
                visited.push_back(disk.number);
                // The fixture's record must carry the number that was asked for, which shows the
                // index points at the right disk.
                EXPECT_EQ(disk.number, snapshot->Disks[disk.index].DeviceRoute);
                // A step fails only for the disk equal to failing; with 0 neither disk 1 nor disk
                // 2 matches.
                return disk.number != c.failing;
            });
        });
        EXPECT_EQ(c.visited, visited);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.output, output);
    }
    request.diskCount = 0;
    EXPECT_EQ("no disks specfied\n", printed([&] { EXPECT_TRUE(noDisks(request)); }));
}

}  // namespace
