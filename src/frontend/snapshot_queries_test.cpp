/*
 * Exercises the snapshot queries against one fixture built in SetUp: seven disk records, a RAID5,
 * a RAID0 and a foreign array. Further tests push counts past the table sizes or below zero.
 * Messages are checked by comparing the text printed while a lambda runs with an exact string, so
 * wording and trailing blanks matter. Tests change the fixture through snapshot_ and query it
 * through the const accessor s().
 */
#include "frontend/snapshot_queries.h"

#include <gtest/gtest.h>

#include "frontend/snapshot_fixture_test.h"

namespace {

using testfixture::addArray;
using testfixture::addDisk;
using testfixture::printed;
using testfixture::setMember;
using testfixture::setText;

// Disks 1-6 and 9 (9 is the group's own device), a RAID5 array 7 on disks 1-3 with disk 4 as its spare
// and disk 2 failed, a RAID0 array 8 on disks 5 and 6 that is off-line, and a foreign array 10.
class SnapshotQueries : public testing::Test {
  protected:
    // Disk records are added in order, so disk 1 is record 0, disk 6 is record 5 and disk 9 is
    // record 6. The index expectations below rely on this order.
    void SetUp() override {
        snapshot_ = testfixture::emptySnapshot();
        ConfigSnapshot& s = *snapshot_;
        addDisk(s, 1).Controller = 0;
        addDisk(s, 2).Controller = 0;
        addDisk(s, 3, "Disk", "Locked");
        addDisk(s, 4, "Disk", "SMART_error");
        addDisk(s, 5, "Unknown", "Online");
        addDisk(s, 6, "Promise", "Online").Controller = 1;
        addDisk(s, 9, "Core", "Online");

        // The expectations of findArray below place this RAID5 in slot 0 and array 10 in slot 2.
        SnapshotLogicalDevice& raid5 = addArray(s, 7, "RAID5", 1, 3);
        setMember(raid5, 0, 1);
        // Disk 2 backs element 1 with Error "Fail", which isFailedMember must report for array 7.
        setMember(raid5, 1, 2, "Fail");
        setMember(raid5, 2, 3);
        raid5.SpareCount = 1;
        raid5.Spares[0].DeviceRoute = 4;
        // A TransformType other than "NOT_ACTIVE" makes hasActiveTask true for array 7.
        setText(raid5.TransformType, "CHECK");

        SnapshotLogicalDevice& raid0 = addArray(s, 8, "RAID0", 1, 2);
        setMember(raid0, 0, 5);
        setMember(raid0, 1, 6);
        setText(raid0.State, "OFFLINE");

        addArray(s, 10, "PROMISE", 1, 1);
    }
    const ConfigSnapshot& s() const { return *snapshot_; }
    std::unique_ptr<ConfigSnapshot> snapshot_;
};

TEST_F(SnapshotQueries, FindDiskSkipsTheGroupsOwnDevice) {
    EXPECT_EQ(0, findDisk(s(), 1));
    // Disk 6 is record 5. Disk 9 is found only by lookupDiskOfAnyType, because its Type is "Core".
    EXPECT_EQ(5, findDisk(s(), 6));
    EXPECT_EQ("disk 9 not found\n", printed([&] { EXPECT_EQ(-1, findDisk(s(), 9)); }));
    EXPECT_EQ("disk 11 not found\n", printed([&] { EXPECT_EQ(-1, findDisk(s(), 11)); }));
    EXPECT_EQ(6, lookupDiskOfAnyType(s(), 9));
}

TEST_F(SnapshotQueries, FindUsableDiskSaysWhyADiskCannotBeUsed) {
    static const struct {
        int number;
        int index;
        const char* message;
    } cases[] = {
        {1, 0, ""},
        {3, -1, "Unable to access a locked disk. Disk 3. \n"},
        {4, -1, "Failed disk because of SMART errors. Disk 4. \n"},
        {5, -1, "Uninitialized disk or disk with unknown state found,\n\t Unknown Online, Disk 5.\n"},
        {6, -1, "Uninitialized disk or disk with unknown state found,\n\t Promise Online, Disk 6.\n"},
        {9, -1, "disk 9 not present.\n"},
        {12, -1, "disk 12 not present.\n"},
    };
    // Each case checks the printed message and the index together, and an empty message means
    // nothing was printed. Disks 5 and 6 fail on their Types "Unknown" and "Promise". Disk 9 reads
    // as not present because lookupDisk skips "Core".
    for (const auto& c : cases) {
        int index = 0;
        EXPECT_EQ(c.message, printed([&] { index = findUsableDisk(s(), c.number); })) << c.number;
        EXPECT_EQ(c.index, index) << c.number;
    }
}

TEST_F(SnapshotQueries, CheckDisksExistReportsEveryMissingNumber) {
    const int all[] = {1, 2, 6};
    // Missing numbers are reported in list order. Disk 9 counts as missing because its Type is
    // "Core".
    const int some[] = {1, 11, 2, 9};
    EXPECT_EQ("", printed([&] { EXPECT_TRUE(checkDisksExist(s(), all, 3)); }));
    EXPECT_EQ("disk 11 not found\ndisk 9 not found\n",
              printed([&] { EXPECT_FALSE(checkDisksExist(s(), some, 4)); }));
}

TEST_F(SnapshotQueries, ArrayQueriesAsATable) {
    static const struct {
        int array;
        int disk;
        bool member, failed, spare;
    } cases[] = {
        {7, 1, true, false, false},   {7, 2, true, true, false},  {7, 4, false, false, true},
        {7, 5, false, false, false},  {8, 6, true, false, false}, {8, 4, false, false, false},
        {99, 1, false, false, false},
    };
    // The table covers a member, a failed member, a spare that is no member, a disk of another
    // array and the unknown array 99. For array 99 all three answers are false.
    for (const auto& c : cases) {
        EXPECT_EQ(c.member, isArrayMember(s(), c.array, c.disk)) << c.array << "/" << c.disk;
        EXPECT_EQ(c.failed, isFailedMember(s(), c.array, c.disk)) << c.array << "/" << c.disk;
        EXPECT_EQ(c.spare, isDedicatedSpare(s(), c.array, c.disk)) << c.array << "/" << c.disk;
    }
    EXPECT_EQ(0, findArray(s(), 7));
    EXPECT_EQ(2, findArray(s(), 10));
    EXPECT_EQ(-1, findArray(s(), 1));
    EXPECT_TRUE(hasActiveTask(s(), 7));
    EXPECT_FALSE(hasActiveTask(s(), 8));
    EXPECT_FALSE(hasActiveTask(s(), 99));
    EXPECT_TRUE(isRedundant(s(), 7));
    EXPECT_FALSE(isRedundant(s(), 8));
    EXPECT_FALSE(isRedundant(s(), 99));
    EXPECT_FALSE(isOfflineArray(s(), 7));
    EXPECT_TRUE(isOfflineArray(s(), 8));
    EXPECT_FALSE(isOfflineArray(s(), 99));
}

TEST_F(SnapshotQueries, RedundantTypesAreExactNames) {
    for (const char* type : {"RAID1", "RAID1N", "RAID10", "RAID10N", "RAID5", "RAID50", "RAID6", "RAID60"}) {
        EXPECT_TRUE(isRedundantType(type)) << type;
    }
    for (const char* type : {"RAID0", "LINEAR", "raid5", "RAID5 ", "RAID", "", "PROMISE", "VOLUME"}) {
        EXPECT_FALSE(isRedundantType(type)) << type;
    }
}

TEST_F(SnapshotQueries, OfflineInTheSecondPartCounts) {
    // Slot 0 holds array 7. Raising PartCount to 2 makes Parts[1] visible, and lowering it back
    // hides the same OFFLINE state again.
    SnapshotArray& slot = snapshot_->Arrays[0];
    slot.PartCount = 2;
    setText(slot.Parts[1].State, "OFFLINE");
    EXPECT_TRUE(isOfflineArray(s(), 7));
    slot.PartCount = 1;  // a second part that is not valid is not looked at
    EXPECT_FALSE(isOfflineArray(s(), 7));
}

TEST_F(SnapshotQueries, ForeignDisksAndArraysAreReportedOnlyWhenAsked) {
    // Index 5 is disk 6, typed "Promise". The message shows its DeviceRoute 6, not the index.
    EXPECT_EQ("", printed([&] { EXPECT_TRUE(isForeignDisk(s(), 5, false)); }));
    EXPECT_EQ("disk 6 - this option is not supported on third party raid disks \n",
              printed([&] { EXPECT_TRUE(isForeignDisk(s(), 5, true)); }));
    EXPECT_EQ("", printed([&] { EXPECT_FALSE(isForeignDisk(s(), 0, true)); }));
    EXPECT_EQ("array 10 - this option is not supported on third party arrays \n",
              printed([&] { EXPECT_TRUE(isForeignArray(s(), 2, true)); }));
    EXPECT_EQ("", printed([&] { EXPECT_FALSE(isForeignArray(s(), 0, true)); }));
    // -1 fails the lower bound. Below, 256 equals the array table's capacity and is rejected
    // before any read.
    EXPECT_FALSE(isForeignDisk(s(), -1, true));
    EXPECT_FALSE(isForeignDisk(s(), 16, true));
    EXPECT_FALSE(isForeignArray(s(), 256, true));
}

TEST_F(SnapshotQueries, SameControllerComparesBothListsWithTheFirstDisk) {
    const int zeroA[] = {1};
    const int zeroB[] = {2};
    const int mixed[] = {2, 6};
    const int missing[] = {11, 2};
    // Disks 1 and 2 are both on Controller 0. Disk 6 is on Controller 1, so the mixed list returns
    // 0.
    EXPECT_EQ(1, sameController(s(), zeroA, 1, zeroB, 1));
    EXPECT_EQ(0, sameController(s(), zeroA, 1, mixed, 2));
    EXPECT_EQ("disk 11 not found\n",
              printed([&] { EXPECT_EQ(0, sameController(s(), missing, 2, zeroA, 1)); }));
    // A null second list with a count of 0 is never read.
    EXPECT_EQ(1, sameController(s(), zeroA, 1, nullptr, 0));
}

// The driver's text decides FirstCount, SecondCount and the other counts; no walk may leave the records
// that exist, and negative counts mean none.
TEST_F(SnapshotQueries, CountsFromTheTextAreBounded) {
    // Array 7's only part is reused to feed raw counts straight into the helpers.
    SnapshotLogicalDevice& raid5 = snapshot_->Arrays[0].Parts[0];
    static const struct {
        int first, second, elements;
    } cases[] = {
        {1, 3, 3},  {2, 16, 32},  {4, 9, 36},
        {8, 9, 64}, {64, 64, 64}, {-1, 3, 0},
        {3, -4, 0}, {-5, -5, 0},  {0x7fffffff, 0x7fffffff, 64},
        {1, 0, 0},
    };
    // Each case multiplies the counts after zeroing negatives. For example, 2x16 gives 32, 8x9
    // gives 72 cut to 64, and 0x7fffffff squared still fits in 64 bits before being cut to 64.
    for (const auto& c : cases) {
        raid5.FirstCount = c.first;
        raid5.SecondCount = c.second;
        EXPECT_EQ(c.elements, memberElementCount(raid5)) << c.first << "x" << c.second;
    }
    raid5.FirstCount = 100;
    raid5.SecondCount = 100;
    // 100x100 is cut to 64 elements. Disk 3 backs element 2 and is still found.
    EXPECT_TRUE(isArrayMember(s(), 7, 3));  // still walks, within the 64 elements
    EXPECT_FALSE(isArrayMember(s(), 7, 77));

    raid5.SpareCount = 1000;
    // The spare table holds 15. With SpareCount -3 no spare is walked, so disk 4 in Spares[0] is
    // no longer found.
    EXPECT_EQ(15, spareCount(raid5));
    EXPECT_FALSE(isDedicatedSpare(s(), 7, 77));
    raid5.SpareCount = -3;
    EXPECT_EQ(0, spareCount(raid5));
    EXPECT_FALSE(isDedicatedSpare(s(), 7, 4));

    snapshot_->Arrays[0].PartCount = 7;
    EXPECT_EQ(2, partCount(snapshot_->Arrays[0]));
    snapshot_->Arrays[0].PartCount = -1;
    EXPECT_EQ(0, partCount(snapshot_->Arrays[0]));

    snapshot_->DiskCount = 4000;
    EXPECT_EQ(65, diskRecordCount(s()));
    EXPECT_EQ(-1, lookupDisk(s(), 77));
    snapshot_->ArrayCount = 4000;
    EXPECT_EQ(256, arraySlotCount(s()));
    EXPECT_EQ(-1, findArray(s(), 77));
    snapshot_->ControllerCount = 5;
    snapshot_->SepCount = 19;
    // ControllerCount 5 bounded to 1, and SepCount 19 bounded to 16, pin those two capacities.
    EXPECT_EQ(1, controllerRecordCount(s()));
    EXPECT_EQ(16, sepRecordCount(s()));
}

}  // namespace
