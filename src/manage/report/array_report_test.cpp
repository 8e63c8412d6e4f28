/*
 * Checks the array section of the query report, and the helpers behind its columns, against exact
 * printed text. Each test builds arrays with addArray and setMember on top of the six disks SetUp
 * adds. It then calls report, which loads the array numbers and the layout into the shared request
 * and captures the output while checking arrayReport's result. The table tests pin every column of
 * one line. The verbose tests pin the per-array block, span grouping, and the spare and member
 * lines. The helper tests feed progressField, arrayNameField, displayedPriority and subMemberLabel
 * a range of edge values.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/snapshot_fixture_test.h"
#include "manage/report/query_report.h"

namespace {

using testfixture::addArray;
using testfixture::addDisk;
using testfixture::printed;
using testfixture::setMember;
using testfixture::setText;

// Header of the non-verbose table; every expected row below is laid out under these dashes, so
// widening a column changes both the report and these strings.
const std::string kTableHead =
    "\n<ARRAY LIST>\n\n"
    "A    Type    OS Name   Sys  State     Size   Hide        Id             Task       Task State     %   "
    "CA Scan"
    "                Name\n"
    "-- -------- ---------- --- --------- ------- ---- ------------------ ------------ ------------- ----- "
    "-- ---- "
    "-------------------------------\n";

// Unit tests run without a current group, so the operating system is never asked: a visible array's OS
// name is "none" and it is not the system device.
class ArrayReport : public testfixture::SnapshotRequestTest {
  protected:
    void SetUp() override {
        for (int disk = 1; disk <= 6; ++disk) addDisk(*snapshot_, disk);
        // Index 3 is the fourth disk added, number 4, which the RAID10 test expects to list as
        // Offline.
        setText(snapshot_->Disks[3].State, "Offline");
    }
    // The report of arrays; its result must be result (0 when a number names no array).
    std::string report(std::initializer_list<int> arrays, bool verbose, int result = 1) {
        // Resetting the count lets one test call report several times without earlier array
        // numbers piling up in the request.
        request_.arrayCount = 0;
        for (int n : arrays) request_.arrays[request_.arrayCount++] = n;
        request_.verbose = verbose;
        // arrayReport's result is checked inside the capture, so a wrong return value fails the
        // test even when the text matches.
        return printed([&] { EXPECT_EQ(result, arrayReport(request_)); });
    }
};

TEST_F(ArrayReport, HiddenArrayWithoutTaskInTheTable) {
    SnapshotLogicalDevice& raid5 = addArray(*snapshot_, 1, "RAID5", 1, 3);
    // In the expected line, bit 9 turns the Hide column to YES and the OS Name column to Hidden; a
    // capacity of 2000000000 prints as 1.0TB.
    raid5.Attributes = 1u << 9;
    raid5.Capacity = 2000000000;
    // The Id column prints 0x followed by 16 hex digits, zero-padded for small IDs such as 0xab.
    raid5.ID = 0x1122334455667788;
    setText(raid5.DeviceName, "System Disk");
    // With no task, the task column reads "no task" and both task state and progress show "...";
    // the cache column defaults to RW and Scan to No.
    const std::string line =
        " 1    RAID5"
        "     Hidden "
        "No  "
        "NORMAL      1.0TB YES  0x1122334455667788 no task      "
        "     ...     "
        "  ...  RW No  "
        " "
        "          System Disk"
        "\n";
    EXPECT_EQ(kTableHead + line, report({1}, false));
}

TEST_F(ArrayReport, TaskProgressScanAndUnnamedArrayInTheTable) {
    SnapshotLogicalDevice& raid1 = addArray(*snapshot_, 2, "RAID1", 1, 2);
    // Bit 10 is the scan bit here: the expected Scan column reads Yes while Hide stays NO, and
    // capacity 1000000 prints as 512.0MB.
    raid1.Attributes = 1u << 10;
    raid1.Capacity = 1000000;
    raid1.ID = 0xab;
    setText(raid1.TransformType, "CHECK");
    setText(raid1.TransformState, "STARTED");
    // 7.5 prints as 07.50 in the five-character progress column.
    raid1.TransformPercentComplete = 7.5f;
    setText(raid1.Cache, "R");
    // A name of "none" counts as no name and prints as the centred "..." placeholder.
    setText(raid1.DeviceName, "none");
    const std::string line =
        " 2    RAID1"
        "       none "
        "No  "
        "NORMAL    512.0MB NO   0x00000000000000ab CHECK        STARTED       "
        "07.50  R Yes "
        " "
        "              ..."
        "\n";
    // Array 3 was never added, so its message follows the table, array 2 is still listed, and the
    // result drops to 0.
    EXPECT_EQ(kTableHead + line + "array 3 is not a valid array\n", report({2, 3}, false, 0));
}

// The progress column is five characters wide whatever the driver reports, so that the cache, scan and
// name columns after it stay in place; a completed task's 100 once took six.
TEST_F(ArrayReport, ProgressKeepsToItsColumn) {
    // Below 100 the field keeps two decimals with a leading zero (7.5 -> 07.50); from 100 it keeps
    // one (99.996 rounds up to 100.0); 1000 shows as a right-aligned integer; a value that cannot
    // fit five characters becomes *****. Negative values keep the five-character width, the minus
    // sign taking one place.
    static const struct {
        double percent;
        const char* field;
    } cases[] = {
        {0.0, "00.00"},   {7.5, "07.50"},    {99.99, "99.99"},       {99.996, "100.0"}, {100.0, "100.0"},
        {250.0, "250.0"}, {1000.0, " 1000"}, {4294967.295, "*****"}, {-1.5, "-1.50"},   {-12.3, "-12.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.field, progressField(c.percent)) << c.percent;
}

// The field is the name with left padding only, half of what 31 characters leaves, rounded up:
// "ab" leaves 29 and gets 15 spaces, "System Disk" leaves 20 and gets 10. A 30-character name gets
// one space; a longer one gets none and is not cut. Empty, NONE and none print as ..., but None is
// kept.
TEST_F(ArrayReport, NameFieldCentresUpToThirtyCharacters) {
    static const struct {
        const char* name;
        std::string field;
    } cases[] = {
        {"", std::string(14, ' ') + "..."},
        {"NONE", std::string(14, ' ') + "..."},
        {"none", std::string(14, ' ') + "..."},
        {"None", std::string(14, ' ') + "None"},
        {"System Disk", std::string(10, ' ') + "System Disk"},
        {"ab", std::string(15, ' ') + "ab"},
        {"abcdefghijklmnopqrstuvwxyz0123", " abcdefghijklmnopqrstuvwxyz0123"},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.field, arrayNameField(c.name)) << c.name;
}

// Any priority under 20, negatives included, shows 10; from 20 each ten lowers the shown value by
// one (29 -> 9, 60 -> 5, 89 -> 3, 90 -> 2); anything above 90 shows 1.
TEST_F(ArrayReport, DisplayedPriorityAndLabels) {
    static const struct {
        int priority, shown;
    } cases[] = {{5, 10}, {0, 10}, {-7, 10}, {10, 10}, {19, 10}, {20, 9}, {29, 9},
                 {60, 5}, {89, 3}, {90, 2},  {91, 1},  {95, 1},  {99, 1}, {1000, 1}};
    for (const auto& c : cases) EXPECT_EQ(c.shown, displayedPriority(c.priority)) << c.priority;
    // RAID10N, RAID10 and RAID50 give the level of their spans, while RAID60 comes back unchanged.
    EXPECT_STREQ("RAID1n", subMemberLabel("RAID10N"));
    EXPECT_STREQ("RAID1", subMemberLabel("RAID10"));
    EXPECT_STREQ("RAID5", subMemberLabel("RAID50"));
    EXPECT_STREQ("RAID60", subMemberLabel("RAID60"));
}

TEST_F(ArrayReport, NoArraysAtAll) {
    // With no arrays at all, the placeholder replaces the whole list in both layouts and the
    // result is 0.
    EXPECT_EQ("\n<no arrays present>\n", report({1}, false, 0));
    EXPECT_EQ("\n<no arrays present>\n", report({1}, true, 0));
}

const std::string kVerboseBlock2 =
    "<ARRAY:2>\n\n"
    "      OS Name: .......... none\n"
    "      System Device: .... No \n"
    "   Array name: .......... <none>\n"
    "           Id: .......... 0x0000000000000abc\n"
    "        Cache: .......... RW\n"
    "       Hidden: .......... NO \n"
    "   Array Scan: .......... No\n"
    "    LockCount: .......... 1\n";

// Underline row that follows every member table header, with or without a span label in front of
// it.
const std::string kMemberHead = "                    ----  -------  ------- ---------------\n";

TEST_F(ArrayReport, VerboseRaid10ShowsTwoSpansLabelledRaid1) {
    // Two spans of two members: the expected text prints one member table per span, each headed
    // RAID1, listing disks 1-2 and then 3-4.
    SnapshotLogicalDevice& raid10 = addArray(*snapshot_, 2, "RAID10", 2, 2);
    raid10.ID = 0xabc;
    raid10.ReferenceCount = 1;
    raid10.Capacity = 1000000;
    for (int e = 0; e < 4; ++e) {
        setMember(raid10, e, e + 1);
        // Element Size 1000000 prints as 512.0MB and Offset 2048 as 1.0MB in each member line.
        raid10.Elements[e].Size = 1000000;
        raid10.Elements[e].Offset = 2048;
    }
    raid10.SpareCount = 2;
    raid10.Spares[0].DeviceRoute = 5;
    raid10.Spares[1].DeviceRoute = 14;  // no such disk
    auto member = [](const char* disk, const char* state) {
        return std::string(20, ' ') + disk + "  512.0MB    1.0MB " + state + " NoError\n";
    };
    const std::string expected = "\n<ARRAY LIST>\n\n" + kVerboseBlock2 +
                                 "\n    Array Type\n"
                                 "    ----------\n"
                                 "    RAID10  \n\n"
                                 "        State: .......... NORMAL \n"
                                 "        Capacity: ....... 512.0MB\n"
                                 "        Dedicated Spare:  5  ?? \n" +
                                 std::string(15, ' ') + "\n" +
                                 "            RAID1   Disk  Used     Offset  State\n" + kMemberHead +
                                 member("1   ", "Online  ") + member("2   ", "Online  ") + "\n" +
                                 "            RAID1   Disk  Used     Offset  State\n" + kMemberHead +
                                 member("3   ", "Online  ") + member("4   ", "Offline ") + "\n";
    EXPECT_EQ(expected, report({2}, true));
}

TEST_F(ArrayReport, VerboseRaid1TwoByOneIsOneGroupWithMissingDisk) {
    // Two groups of one member each are still shown as a single member table with no span label.
    SnapshotLogicalDevice& raid1 = addArray(*snapshot_, 2, "RAID1", 2, 1);
    raid1.ID = 0xabc;
    raid1.ReferenceCount = 1;
    raid1.Capacity = 1000000;
    setMember(raid1, 0, 1);
    setMember(raid1, 1, 11, "Fail");
    raid1.Elements[0].Size = 1000000;
    const std::string expected = "\n<ARRAY LIST>\n\n" + kVerboseBlock2 +
                                 "\n    Array Type\n"
                                 "    ----------\n"
                                 "    RAID1   \n\n"
                                 "        State: .......... NORMAL \n"
                                 "        Capacity: ....... 512.0MB\n"
                                 "        Dedicated Spare:  <none>\n"
                                 "\n"
                                 "                    Disk  Used     Offset  State\n" +
                                 kMemberHead + std::string(20, ' ') +
                                 "1     512.0MB    0.0MB Online   NoError\n" + std::string(20, ' ') +
                                 "??      0.0MB    0.0MB missing    Fail\n" + "\n";
    EXPECT_EQ(expected, report({2}, true));
}

TEST_F(ArrayReport, VerboseTransformShowsSourceAndDestination) {
    SnapshotLogicalDevice& source = addArray(*snapshot_, 4, "RAID0", 1, 2);
    setText(source.TransformType, "TRANSFORM");
    setText(source.TransformState, "STARTED");
    source.TransformPercentComplete = 50.0f;
    // Priority 95 is above 90 and prints as 1; 50.0 prints as 50.00%.
    source.TaskPriority = 95;
    setText(source.DeviceName, "data");
    setMember(source, 0, 1);
    setMember(source, 1, 2);
    // The destination is the second part of the array's slot: with PartCount 2 and a TRANSFORM
    // task, the block shows the first part as Source Type and this one as Destination Type.
    SnapshotArray& slot = snapshot_->Arrays[0];
    slot.PartCount = 2;
    SnapshotLogicalDevice& destination = slot.Parts[1];
    destination.DeviceRoute = 4;
    setText(destination.Type, "RAID5");
    setText(destination.State, "NORMAL");
    destination.FirstCount = 1;
    destination.SecondCount = 3;
    for (int e = 0; e < 3; ++e) setMember(destination, e, e + 1);
    auto member = [](const char* disk) {
        return std::string(20, ' ') + disk + "    0.0MB    0.0MB Online   NoError\n";
    };
    // Both parts share this member table text; only the destination block carries a Dedicated
    // Spare line.
    const std::string memberTable = "\n                    Disk  Used     Offset  State\n" + kMemberHead;
    const std::string expected =
        "\n<ARRAY LIST>\n\n"
        "<ARRAY:4>\n\n"
        "      OS Name: .......... none\n"
        "      System Device: .... No \n"
        "   Array name: .......... \"data\"\n"
        "           Id: .......... 0x0000000000000000\n"
        "        Cache: .......... RW\n"
        "       Hidden: .......... NO \n"
        "   Array Scan: .......... No\n"
        "        Task: ........... TRANSFORM\n"
        "        Priority: ....... 1\n"
        "        Completed: ...... 50.00%\n"
        "    LockCount: .......... 0\n"
        "\n    Source Type\n"
        "    -----------\n"
        "    RAID0   \n\n"
        "        State: .......... NORMAL \n"
        "        Capacity: ....... 0.0MB  \n" +
        memberTable + member("1   ") + member("2   ") + "\n" +
        "    Destination Type\n"
        "    ----------------\n"
        "    RAID5   \n\n"
        "        State: .......... NORMAL \n"
        "        Capacity: ....... 0.0MB  \n"
        "        Dedicated Spare:  <none>\n" +
        memberTable + member("1   ") + member("2   ") + member("3   ") + "\n";
    EXPECT_EQ(expected, report({4}, true));
}

TEST_F(ArrayReport, VerboseCreateShowsOnlyTheFirstPart) {
    // With a CREATE task the second part is not shown: its RAID60 type must not appear, and the
    // first part keeps the plain Array Type heading.
    SnapshotLogicalDevice& first = addArray(*snapshot_, 4, "RAID0", 1, 1);
    setText(first.TransformType, "CREATE");
    setMember(first, 0, 1);
    SnapshotArray& slot = snapshot_->Arrays[0];
    slot.PartCount = 2;
    setText(slot.Parts[1].Type, "RAID60");
    const std::string out = report({4}, true);
    EXPECT_NE(std::string::npos, out.find("        Task: ........... CREATE\n"));
    EXPECT_NE(std::string::npos, out.find("\n    Array Type\n    ----------\n    RAID0   \n\n"));
    EXPECT_EQ(std::string::npos, out.find("RAID60"));
    EXPECT_EQ(std::string::npos, out.find("Source Type"));
}

TEST_F(ArrayReport, VerboseCopyTaskNamesBothArrays) {
    // Copy source and target are found by matching CopyFromID and CopyToID against array IDs, so
    // 0x10 and 0x20 print as arrays 1 and 2.
    SnapshotLogicalDevice& from = addArray(*snapshot_, 1, "RAID1", 1, 2);
    from.ID = 0x10;
    SnapshotLogicalDevice& to = addArray(*snapshot_, 2, "RAID5", 1, 3);
    to.ID = 0x20;
    setText(from.TransformType, "COPY");
    from.CopyFromID = 0x10;
    from.CopyToID = 0x20;
    // 12.345f prints as 12.35%, and priority 60 prints as 5.
    from.TransformPercentComplete = 12.345f;
    from.TaskPriority = 60;
    std::string out = report({1}, true);
    EXPECT_NE(std::string::npos, out.find("        Task: ........... COPY 1->2\n"
                                          "        Priority: ....... 5\n"
                                          "        Completed: ...... 12.35%\n"));
    // No array has ID 0x30, so the target number prints as -1.
    from.CopyToID = 0x30;
    out = report({1}, true);
    EXPECT_NE(std::string::npos, out.find("        Task: ........... COPY 1->-1\n"));
}

TEST_F(ArrayReport, VerboseRaid60SpansKeepTheirOwnLabel) {
    // Two spans of four on eight elements that cycle through disks 1 to 6; RAID60 spans keep the
    // RAID60 label, and find differing from rfind shows the heading appears at least twice.
    SnapshotLogicalDevice& raid60 = addArray(*snapshot_, 3, "RAID60", 2, 4);
    for (int e = 0; e < 8; ++e) setMember(raid60, e, 1 + e % 6);
    const std::string out = report({3}, true);
    const std::string head = "            RAID60  Disk  Used     Offset  State\n";
    EXPECT_NE(std::string::npos, out.find(head));
    EXPECT_NE(out.find(head), out.rfind(head));
}

// The driver's counts decide the member walk: it must stay inside the 64 elements, and a negative count
// lists no member.
TEST_F(ArrayReport, MemberWalkStaysInsideTheElements) {
    // 80 groups of one ask for more than the 64 elements, yet exactly 64 member lines are
    // expected.
    SnapshotLogicalDevice& wide = addArray(*snapshot_, 2, "RAID0", 80, 1);
    for (int e = 0; e < 64; ++e) setMember(wide, e, 1);
    std::string out = report({2}, true);
    // Every member names disk 1, so each member line starts with this text, and counting it counts
    // members.
    const std::string memberLine = std::string(20, ' ') + "1     ";
    size_t members = 0;
    for (size_t at = out.find(memberLine); at != std::string::npos; at = out.find(memberLine, at + 1))
        ++members;
    EXPECT_EQ(64u, members);

    // 9 by 9 asks for 81 members, and the walk still stops at 64.
    wide.FirstCount = 9;
    wide.SecondCount = 9;
    out = report({2}, true);
    members = 0;
    for (size_t at = out.find(memberLine); at != std::string::npos; at = out.find(memberLine, at + 1))
        ++members;
    EXPECT_EQ(64u, members);

    // With a negative count, not even the member table header is printed.
    wide.FirstCount = -3;
    wide.SecondCount = 2;
    out = report({2}, true);
    EXPECT_EQ(std::string::npos, out.find("Disk  Used"));

    wide.FirstCount = 1;
    wide.SecondCount = 1;
    wide.SpareCount = 99;  // room for 15; their routes are 0, which no disk has
    setText(wide.Type, "RAID1");
    std::string spares;
    for (int i = 0; i < 15; ++i) spares += "?? ";
    out = report({2}, true);
    EXPECT_NE(std::string::npos, out.find("        Dedicated Spare:  " + spares + "\n"));
}

}  // namespace
