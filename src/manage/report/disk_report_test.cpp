/*
 * Checks the disk, controller and SEP lists of the query report against exact printed text. The
 * DiskReport fixture adds three disks: 3, a global spare with every column filled; 12, with empty
 * firmware and serial; and 9. requestDisks appends numbers to the shared request before diskReport
 * runs inside the capture. The controller and SEP tests build their own empty snapshot and
 * request, and also give counts larger than the records the snapshot holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontend/snapshot_fixture_test.h"
#include "manage/report/query_report.h"

namespace {

using testfixture::addDisk;
using testfixture::printed;
using testfixture::setText;

class DiskReport : public testfixture::SnapshotRequestTest {
  protected:
    void SetUp() override {
        SnapshotDisk& spare = addDisk(*snapshot_, 3);
        // These port type bits are expected to print as SATA-II/NCQ at 6Gb/sec; capacity 1953125
        // prints as 1.0GB and 1000000 as 512.0MB.
        spare.PortType = 0x200 | 0x4;
        spare.Capacity = 1953125;
        spare.LargestFreeSpace = 1000000;
        spare.TotalFreeSpace = 0;
        spare.GlobalSpare = 1;
        // The three feature bits print as 0x01400004 in the verbose layout and give the RW cache
        // and "on" SMART poll columns.
        spare.Features = (1u << 2) | (1u << 22) | (1u << 24);
        spare.Controller = 0;
        spare.Channel = 3;
        setText(spare.VendorID, "ATA");
        // Twenty characters, so the line shows only the first 15, ABCDEFGHIJKLMNO.
        setText(spare.Model, "ABCDEFGHIJKLMNOPQRST");
        setText(spare.FirmwareRevision, "1.0");
        setText(spare.SerialNumber, "SN123");

        // These two texts are expected to print as SmartErr in the state column and New in the
        // type column.
        SnapshotDisk& fresh = addDisk(*snapshot_, 12, "Unknown", "SMART_error");
        // These port type bits are expected to print as SATA 4KN at 1.5Gb/s.
        fresh.PortType = 0x100 | 0x8000 | 0x1;
        fresh.Capacity = 2000000000;
        fresh.Controller = 1;
        fresh.Channel = 11;
        setText(fresh.VendorID, "WDC");
        setText(fresh.Model, "WD");
        setText(fresh.FirmwareRevision, "");
        setText(fresh.SerialNumber, "");

        // Disk 9 is added with Core, and the not-found test expects it to be reported as not
        // found.
        addDisk(*snapshot_, 9, "Core");
    }
    // Numbers are appended in the order given, and the report keeps that order.
    void requestDisks(std::initializer_list<int> numbers) {
        for (int n : numbers) request_.disks[request_.diskCount++] = n;
    }
};

// Header of the non-verbose layout, without the Features column the verbose header below adds.
const std::string kHeader =
    "\n<DISK LIST>                                           Largest\n"
    "                Disk         Port        Port            Free   Free    G    SMART Ctrl              "
    "Model"
    "       Firmware      Serial\n"
    "Disk  State     Type         Type        Speed   Size    Space  Space   S Ca Poll  Chan Vendor       "
    "Number"
    "      Version       Number\n"
    "---- -------- -------- ---------------- ------- ------- ------- ------- - -- ----- ---- -------- "
    "--------------- -------- ---------------\n";

const std::string kVerboseHeader =
    "\n<DISK LIST>                                           Largest\n"
    "                Disk         Port        Port            Free   Free    G               SMART Ctrl      "
    " "
    "       Model       Firmware      Serial\n"
    "Disk  State     Type         Type        Speed   Size    Space  Space   S  Features  Ca Poll  Chan "
    "Vendor  "
    "     Number      Version       Number\n"
    "---- -------- -------- ---------------- ------- ------- ------- ------- - ---------- -- ----- ---- "
    "-------- "
    "--------------- -------- ---------------\n";

// Columns: number, state, type, port type, speed, size, largest free, free, G S flag [features], cache,
// SMART poll, controller:channel, vendor, model (15), firmware, serial.
const std::string kSpareLine =
    "3    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0GB 512.0MB   0.0MB Y"
    " RW  on   0:03 ATA      ABCDEFGHIJKLMNO 1.0      SN123\n";
// Empty firmware and serial still pad: the firmware field is eight spaces, and the serial ends the
// line with nothing after its leading space.
const std::string kFreshLine =
    "12   SmartErr New      SATA 4KN         1.5Gb/s   1.0TB   0.0MB   0.0MB -"
    " NC  off  1:11 WDC      WD             " /* model in 15 */
    " "                                       /* no firmware, 8 */
    "        "
    " " /* no serial */ "\n";

// 12 is requested before 3 and printed first, so lines follow the request, not the disk numbers.
TEST_F(DiskReport, TableLinesInRequestOrder) {
    requestDisks({12, 3});
    EXPECT_EQ(kHeader + kFreshLine + kSpareLine, printed([&] { EXPECT_EQ(1, diskReport(request_)); }));
}

TEST_F(DiskReport, VerboseAddsTheFeatureBitsAfterTheSpareFlag) {
    requestDisks({3});
    request_.verbose = true;
    const std::string line =
        "3    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0GB 512.0MB   0.0MB Y 0x01400004"
        " RW  on   0:03 ATA      ABCDEFGHIJKLMNO 1.0      SN123\n";
    // The verbose line gains the feature word after the spare flag; every other column is
    // unchanged.
    EXPECT_EQ(kVerboseHeader + line, printed([&] { diskReport(request_); }));
}

TEST_F(DiskReport, UnknownNumbersAndTheGroupsOwnDeviceAreNotFound) {
    // Both unfound numbers get a "not found" and an "invalid" line, the present disk 3 still
    // prints, and the result is 0.
    requestDisks({7, 9, 3});
    EXPECT_EQ(kHeader + "disk 7 not found\ndisk 7 invalid\ndisk 9 not found\ndisk 9 invalid\n" + kSpareLine,
              printed([&] { EXPECT_EQ(0, diskReport(request_)); }));
}

TEST_F(DiskReport, NothingWithoutRequestedDisks) {
    // With no disk numbers, not even the header prints, and the result is 1.
    EXPECT_EQ("", printed([&] { EXPECT_EQ(1, diskReport(request_)); }));
}

TEST(ControllerAndSepLists, ControllerLineAndNotFoundNumbers) {
    auto snapshot = testfixture::emptySnapshot();
    snapshot->ControllerCount = 1;
    SnapshotController& c = snapshot->Controllers[0];
    c.Number = 0;
    setText(c.Name, "Ctl-A");
    c.SerialNumber = 0x1234abcd;
    c.NumberOfPorts = 8;
    c.PciVendorID = 0x1af4;
    c.PciDeviceID = 0xab;
    c.PciSubVendorID = 0x1AF4;
    c.PciSubDeviceID = 1;
    c.ID = 0x500605b000000001;
    setText(c.BiosBuild, "1.2.3");
    ManageRequest request;
    request.snapshot = snapshot.get();
    // Controller 5 is asked for first and has no record, so its message lands between the header
    // and controller 0's row, and the result is 0.
    request.controllers[request.controllerCount++] = 5;
    request.controllers[request.controllerCount++] = 0;
    const std::string expected =
        "\n<CONTROLLER LIST>\n"
        "                                        PCI    PCI      PCI       PCI\n"
        "                      Serial     Port  Vendor Device SubVendor SubDevice     SAS Address    BIOS\n"
        "Number     Type       Number     Count  Id     Id       Id        Id           (WWID)       "
        "Version\n"
        "------ ------------ ------------ ----- ------ ------ --------- --------- ------------------ "
        "----------\n"
        "controller 5 not found\n"
        "  0    Ctl-A            1234abcd   8   0x1af4 0x00ab   0x1af4   0x0001   0x500605b000000001 1.2.3\n";
    EXPECT_EQ(expected, printed([&] { EXPECT_EQ(0, controllerReport(request)); }));
    request.controllerCount = 1;
    request.controllers[0] = 0;
    (void)printed([&] { EXPECT_EQ(1, controllerReport(request)); });  // every number found

    // The text may claim more controllers than the one record there is room for.
    snapshot->ControllerCount = 3;
    request.controllerCount = 1;
    // Number 1 is below ControllerCount 3 but past the single record, so it is still not found.
    request.controllers[0] = 1;
    EXPECT_NE(std::string::npos,
              printed([&] { EXPECT_EQ(0, controllerReport(request)); }).find("controller 1 not found\n"));

    // No controllers at all prints only the title and the placeholder, and returns 0.
    snapshot->ControllerCount = 0;
    EXPECT_EQ("\n<CONTROLLER LIST>\n<no controllers found>\n",
              printed([&] { EXPECT_EQ(0, controllerReport(request)); }));
}

TEST(ControllerAndSepLists, SepLinesInIndexOrder) {
    auto snapshot = testfixture::emptySnapshot();
    snapshot->SepCount = 2;
    snapshot->Seps[0].ID = 0x500605b0000000ff;
    setText(snapshot->Seps[0].Vendor, "VEND");
    setText(snapshot->Seps[0].Product, "Enclosure");
    setText(snapshot->Seps[0].Revision, "0001");
    setText(snapshot->Seps[0].SerialNumber, "SEP01");
    snapshot->Seps[1].ID = 0x2;
    setText(snapshot->Seps[1].Vendor, "V2");
    const std::string expected =
        "\n<SEP LIST>                                            Serial\n"
        "SEP  ID (SAS Address)  VendorID    ProductID     Rev. Number\n"
        "--- ------------------ -------- ---------------- ---- --------\n"
        "0   0x500605b0000000ff VEND     Enclosure        0001 SEP01   \n"
        "1   0x0000000000000002 V2                                     \n";
    EXPECT_EQ(expected, printed([&] { EXPECT_EQ(1, sepReport(*snapshot)); }));
    snapshot->SepCount = 40;  // the text may claim more SEPs than the sixteen records there are
    const std::string all = printed([&] { sepReport(*snapshot); });
    // Only the sixteen records print: the title's two newlines, two header lines and 16 SEP rows
    // make 20, the last index being 15.
    EXPECT_EQ(20, std::count(all.begin(), all.end(), '\n'));
    EXPECT_NE(std::string::npos, all.find("\n15  0x"));
    EXPECT_EQ(std::string::npos, all.find("\n16  0x"));
}

}  // namespace
