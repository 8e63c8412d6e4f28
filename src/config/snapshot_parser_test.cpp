/*
 * Checks parseConfigSnapshotText and the value conversions against small configuration texts
 * assembled from helpers that each build one record line. Table-driven tests give each case a text
 * and the expected return value, counts or load error. The other tests parse into a fresh snapshot
 * and read single fields back. A few parse twice into one snapshot to show what a second load
 * clears and what it keeps.
 */
#include "config/snapshot_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "config/snapshot_values.h"

namespace {

// The build value is read as one token, so Controllers[0].Build later reads "BUILD"; the untagged
// word after it is not part of that field.
const std::string kHead = "BufferSize: 100     \nCO: 1 GE: 7 NM: //./Core1/Route0/Device0 BN: BUILD TEXT\n";
// Values between ^ marks are texts with spaces: CN: gives Name "Ctl X" in FieldsOfEachRecord. The
// trailing ID: is the optional field a later test leaves out.
const std::string kController =
    "CD: 0 CN: ^Ctl X^ CSN: 0x1 BB: ^B 1^ MX: 0x2 NP: 4 VI: 0x1022 DI: 0x7805 SVI: 0x1043 SDI: 0x8442 "
    "ID: 0x5 \n";

// The route goes both into the device path and into HD:, read back as DeviceRoute (disk("0", 20)
// gives 20). The number is a string so cases can pass "-1", "x" or a value past 32 bits.
std::string disk(const std::string& number, int route = 12) {
    return "PD: " + number + " TY: Disk ST: Online ID: 0x11 NM: //./Core1/Route0/Device" +
           std::to_string(route) + " CD: 0 CH: 1 RT: 0 HD: " + std::to_string(route) +
           " FE: 0x3 GS: N SI: 0x100 LS: 0x8 TS: 0x9 MO: ^M 1^ SN: ^S^ FW: F1 PT: 0x2 VI: ^V^ \n";
}
// The short form stops after NM:, with no route, so a cleared record's DeviceRoute stays 0 and its
// Model stays empty.
std::string coreDisk(const std::string& number) {
    return "PD: " + number + " TY: Core ST: Online ID: 0x10 NM: //./Core1/Route0/Device0  \n";
}
// The route in HD: decides slots: logical devices with one route, one after another, share an
// array slot. TPC: is checked as the float 12.345.
std::string logical(const std::string& number, int route) {
    return "LD: " + number + " ST: NORMAL ID: 0x20 NM: //./Core1/Route0/Device" + std::to_string(route) +
           " OSN: NONE RT: 0 HD: " + std::to_string(route) +
           " SI: 0x8000 1ST: 1 2ND: 2 CA: R TY: RAID1 GE: 0x5 TPST: 0x0 TPSI: 0 TPC: 12.3450 TP: 50 "
           "TTY: NOT_ACTIVE TST: NOT_ACTIVE DS: 0 PRE: 1 AT: 0x0203 RC: 1 CF: 0x0 CT: 0x0 DP: ^My Array^  \n";
}
// With withError false the ER: field is left out, which the parser reads as an empty Error.
std::string element(const std::string& number, bool withError = true) {
    return "LE: " + number + " RT: 0 HD: 12 ID: 0x11 SO: 0x1 SS: 0x2 DO: 0x3 DS: 0x4 " +
           (withError ? "ER: Fail " : "") + "\n";
}
// HD: 14 is read back as the spare's DeviceRoute in FieldsOfEachRecord.
std::string spare(int number) {
    return "SP: " + std::to_string(number) + " RT: 0 HD: 14 ID: 0x13 \n";
}
std::string sep(const std::string& number) {
    return "SEP: " + number + " ID: 0x40 NM: n VID: ^A^ PID: ^P Q^ REV: ^R^ SN: ^S^ \n";
}

// A new snapshot for each case, so no case sees what another one parsed.
std::unique_ptr<ConfigSnapshot> freshSnapshot() {
    return std::make_unique<ConfigSnapshot>();
}

// The length is passed explicitly, and no error object is given.
int parse(const std::string& text, ConfigSnapshot* s) {
    return parseConfigSnapshotText(text.data(), static_cast<std::uint32_t>(text.size()), s);
}

TEST(SnapshotParser, ResultAndCountsForEachRule) {
    // Every device is numbered 0 but has its own route, so each one opens a new slot. The 257th
    // slot is past the room for 256, and ArrayCount stays at 256.
    std::string manySlots;
    for (int i = 0; i < 257; ++i) manySlots += logical("0", i);
    // Sixteen spares after one logical device: the room is 15, so the sixteenth fails.
    std::string sixteenSpares = logical("0", 3);
    for (int i = 0; i < 16; ++i) sixteenSpares += spare(i);
    // Sixty-six records that all say disk 0: DiskCount stops at the room of 65 and the parse still
    // returns 1.
    std::string repeatedDiskZero;
    for (int i = 0; i < 66; ++i) repeatedDiskZero += disk("0");
    // Element 64 fails but keeps ArrayCount 1, since its logical device was read first. "unknown
    // disk type" returns 1 and counts only disk 1. Disk 1 after "Done:" is never read.
    const struct {
        const char* what;
        std::string text;
        int result;
        std::uint32_t controllers, disks, arrays, seps;
    } cases[] = {
        {"empty text", kHead, 1, 0, 0, 0, 0},
        {"nothing at all", "", 1, 0, 0, 0, 0},
        {"whole system",
         kHead + kController + coreDisk("0") + disk("1") + logical("0", 3) + element("0") + element("1") +
             spare(0) + "PA: 0 RT: 0 HD: 4 ID: 0x30 \n" + sep("0"),
         1, 1, 2, 1, 1},
        {"disk numbers 0 and 5", kHead + disk("0") + disk("5"), 1, 0, 2, 0, 0},
        {"disk number 64", disk("64"), 1, 0, 1, 0, 0},
        {"disk number 65", disk("65"), 0, 0, 0, 0, 0},
        {"disk number -1", disk("-1"), 0, 0, 0, 0, 0},
        {"disk number not a number", disk("x"), 0, 0, 0, 0, 0},
        {"disk number 2^32", disk("4294967296"), 0, 0, 0, 0, 0},
        {"logical device 255", logical("255", 3), 1, 0, 0, 1, 0},
        {"logical device 256", logical("256", 3), 0, 0, 0, 0, 0},
        {"logical device -1", logical("-1", 3), 0, 0, 0, 0, 0},
        {"element 63", logical("0", 3) + element("63"), 1, 0, 0, 1, 0},
        {"element 64", logical("0", 3) + element("64"), 0, 0, 0, 1, 0},
        {"element -1", logical("0", 3) + element("-1"), 0, 0, 0, 1, 0},
        {"SEP 15", sep("15"), 1, 0, 0, 0, 1},
        {"SEP 16", sep("16"), 0, 0, 0, 0, 0},
        {"SEP -1", sep("-1"), 0, 0, 0, 0, 0},
        {"same route twice: one slot", logical("0", 3) + logical("1", 3), 1, 0, 0, 1, 0},
        {"same route apart: three slots", logical("0", 3) + logical("1", 4) + logical("2", 3), 1, 0, 0, 3, 0},
        {"257 slots", manySlots, 0, 0, 0, 256, 0},
        {"logical device cut short keeps its slot", logical("0", 3).substr(0, logical("0", 3).find("1ST:")),
         0, 0, 0, 1, 0},
        {"global spare neither Y nor N",
         "PD: 0 TY: Disk ST: Online ID: 0x1 NM: n CD: 0 CH: 0 RT: 0 HD: 1 "
         "FE: 0x0 GS: Q SI: 0x1",
         0, 0, 0, 0, 0},
        {"unknown disk type abandons the record", "PD: 0 TY: Weird ST: Online ID: 0x1 NM: n \n" + disk("1"),
         1, 0, 1, 0, 0},
        {"core disk in short form", coreDisk("0") + disk("1"), 1, 0, 2, 0, 0},
        {"core disk last", coreDisk("0"), 1, 0, 1, 0, 0},
        {"Done: ends the text", disk("0") + "Done: " + disk("1"), 1, 0, 1, 0, 0},
        {"missing tag", "PD: 0 TY: Disk ID: 0x11 NM: n \n", 0, 0, 0, 0, 0},
        {"record cut short", kController.substr(0, 20), 0, 0, 0, 0, 0},
        {"record cut after a tag", "SEP: 0 ID:", 0, 0, 0, 0, 0},
        {"error kept after a failure", disk("0") + disk("65") + disk("1"), 0, 0, 1, 0, 0},
        {"second controller dropped", kController + kController, 1, 1, 0, 0, 0},
        {"repeated disk number counts, up to the room", repeatedDiskZero, 1, 0, 65, 0, 0},
        {"sixteenth spare fails", sixteenSpares, 0, 0, 0, 1, 0},
        {"unknown tokens skipped", "XX: 1 2 3 " + disk("0"), 1, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case gets its own snapshot; DiskCount is preset so a count left unreset would show.
        auto s = freshSnapshot();
        s->DiskCount = 99;  // counts start from 0 whatever they held
        EXPECT_EQ(c.result, parse(c.text, s.get())) << c.what;
        EXPECT_EQ(c.controllers, s->ControllerCount) << c.what;
        EXPECT_EQ(c.disks, s->DiskCount) << c.what;
        EXPECT_EQ(c.arrays, s->ArrayCount) << c.what;
        EXPECT_EQ(c.seps, s->SepCount) << c.what;
        // Holds on failures too: each slot has one or two parts, and the first part has at most 15
        // spares.
        for (std::uint32_t i = 0; i < s->ArrayCount; ++i) {
            EXPECT_TRUE(s->Arrays[i].PartCount == 1 || s->Arrays[i].PartCount == 2) << c.what;
            EXPECT_LE(s->Arrays[i].Parts[0].SpareCount, 15) << c.what;
        }
    }
}

// More records than a table has room for is told apart from a text that cannot be read, and names the
// table (and the array, for the per-array tables).
TEST(SnapshotParser, ConfigurationLargerThanTheSnapshotSaysWhatDidNotFit) {
    // Same texts as the counting test. The spares follow route 7, so the error names array 7.
    std::string manySlots;
    for (int i = 0; i < 257; ++i) manySlots += logical("0", i);
    std::string sixteenSpares = logical("0", 7);
    for (int i = 0; i < 16; ++i) sixteenSpares += spare(i);
    // array is -1 when no array is involved, including an element that comes before any logical
    // device (element 70).
    const struct {
        const char* what;
        std::string text;
        SnapshotProblem problem;
        SnapshotTable table;
        std::uint32_t capacity;
        std::int32_t array;
    } cases[] = {
        {"whole", disk("64") + sep("15") + logical("255", 3) + element("63"), SnapshotProblem::kNone,
         SnapshotTable::kNone, 0, -1},
        {"66th disk record", disk("0") + disk("65"), SnapshotProblem::kTooLarge, SnapshotTable::kDisks, 65,
         -1},
        {"17th enclosure", sep("16"), SnapshotProblem::kTooLarge, SnapshotTable::kEnclosures, 16, -1},
        {"logical device 256", logical("256", 3), SnapshotProblem::kTooLarge, SnapshotTable::kArrays, 256,
         -1},
        {"257th slot", manySlots, SnapshotProblem::kTooLarge, SnapshotTable::kArrays, 256, -1},
        {"65th member", logical("0", 9) + element("64"), SnapshotProblem::kTooLarge, SnapshotTable::kMembers,
         64, 9},
        {"member before any array", element("70"), SnapshotProblem::kTooLarge, SnapshotTable::kMembers, 64,
         -1},
        {"16th dedicated spare", sixteenSpares, SnapshotProblem::kTooLarge, SnapshotTable::kSpares, 15, 7},
        {"negative disk number", disk("-1"), SnapshotProblem::kSyntax, SnapshotTable::kNone, 0, -1},
        {"missing tag", "SEP: 0 NM: n", SnapshotProblem::kSyntax, SnapshotTable::kNone, 0, -1},
    };
    for (const auto& c : cases) {
        auto s = freshSnapshot();
        SnapshotLoadError error;
        error.problem = SnapshotProblem::kNoText;  // overwritten by every parse
        // Only the kNone case expects 1; every other case must return 0.
        EXPECT_EQ(c.problem == SnapshotProblem::kNone ? 1 : 0,
                  parseConfigSnapshotText(c.text.data(), static_cast<std::uint32_t>(c.text.size()), s.get(),
                                          &error))
            << c.what;
        // Syntax cases expect table kNone, capacity 0 and array -1. So those fields are set on
        // every parse, not only when something is too large.
        EXPECT_EQ(c.problem, error.problem) << c.what;
        EXPECT_EQ(c.table, error.table) << c.what;
        EXPECT_EQ(c.capacity, error.capacity) << c.what;
        EXPECT_EQ(c.array, error.array) << c.what;
    }
}

// A failed parse says which record and field it stopped at; what was read before stays.
TEST(SnapshotParser, ErrorNamesTheRecordAndField) {
    // number is -1 for a record number that does not convert ("PD: x") and for controller and
    // group header records. A negative number that converts is reported as read ("SEP: -2"). field
    // is empty when parsing stops at the number itself, as for element 64, which is too large.
    const struct {
        std::string text;
        const char* record;
        std::int64_t number;
        const char* field;
    } cases[] = {
        {disk("0") + "PD: 3 TY: Disk ST: Online ID: 0x1 NM: n CD: 0 CH: 0 RT: 0 HD: 1 FE: 0x0 GS: Q SI: 0x1",
         "PD:", 3, "GS:"},
        {"PD: 3 TY: Disk ST: Online ID: 0x1 NM: n CD: 0 CH: 0 RT: 0 HD: 1 FE: 0x0 GS: N SI: 0x1 LS: 0x1 TS: "
         "0x1 MO: m SN: s",
         "PD:", 3, "FW:"},
        {"PD: x", "PD:", -1, ""},
        {"SEP: -2", "SEP:", -2, ""},
        {logical("4", 3).substr(0, logical("4", 3).find("TPC:")), "LD:", 4, "TPC:"},
        {logical("0", 3) + "LE: 2 RT: 0 HD: 12 ID: 0x11 SO: 0x1 SS: 0x2 DO: 0x3 DS:", "LE:", 2, "DS:"},
        {logical("0", 3) + "LE: 2 RT: 0 HD: 12 ID: 0x11 SO: 0x1 SS: 0x2 DO: 0x3 DS: 0x4 ER:", "LE:", 2,
         "ER:"},
        {kController.substr(0, kController.find("NP:")), "CD:", -1, "NP:"},
        {"CO: 1 GE: 7 BN: x", "CO:", -1, "NM:"},
        {"BufferSize:", "BufferSize:", -1, ""},
        {logical("0", 9) + element("64"), "LE:", 64, ""},
    };
    // Each case stops where its text ends or a tag differs. A text cut right after a tag ("DS:",
    // "ER:") names that tag; a text missing a tag (NM: in the group header) names the expected
    // one.
    for (const auto& c : cases) {
        auto s = freshSnapshot();
        SnapshotLoadError error;
        EXPECT_EQ(0, parseConfigSnapshotText(c.text.data(), static_cast<std::uint32_t>(c.text.size()),
                                             s.get(), &error))
            << c.text;
        EXPECT_STREQ(c.record, error.record) << c.text;
        EXPECT_EQ(c.number, error.recordNumber) << c.text;
        EXPECT_STREQ(c.field, error.field) << c.text;
    }
    auto s = freshSnapshot();
    SnapshotLoadError error;
    // PID: is missing, so REV: stands where PID: was expected.
    const std::string text = disk("0") + "SEP: 1 ID: 0x40 NM: n VID: v REV: r";
    EXPECT_EQ(0,
              parseConfigSnapshotText(text.data(), static_cast<std::uint32_t>(text.size()), s.get(), &error));
    // For this text the reported offset is one less than the text's length.
    EXPECT_EQ("syntax error in SEP: 1 at PID: (text offset " + std::to_string(text.size() - 1) + ")",
              describeSnapshotLoadError(error));
    // The disk record read before the failure stays counted.
    EXPECT_EQ(1u, s->DiskCount);
}

TEST(SnapshotParser, SlotsPairByDeviceRoute) {
    auto s = freshSnapshot();
    // Devices 0 and 1 share route 3 and become parts 0 and 1 of slot 0; device 2, on route 4,
    // opens slot 1.
    ASSERT_EQ(1, parse(logical("0", 3) + logical("1", 3) + element("0") + logical("2", 4), s.get()));
    ASSERT_EQ(2u, s->ArrayCount);
    EXPECT_EQ(2, s->Arrays[0].PartCount);
    EXPECT_EQ(3, s->Arrays[0].Parts[1].DeviceRoute);
    // The element follows the second part, which is the current logical device.
    EXPECT_EQ(12, s->Arrays[0].Parts[1].Elements[0].DeviceRoute);
    // The element went to part 1 only, so part 0's first element stays zero.
    EXPECT_EQ(0, s->Arrays[0].Parts[0].Elements[0].DeviceRoute);
    EXPECT_EQ(1, s->Arrays[1].PartCount);
    EXPECT_EQ(4, s->Arrays[1].Parts[0].DeviceRoute);
}

TEST(SnapshotParser, RecordsTheTextDoesNotMentionKeepOlderContents) {
    auto s = freshSnapshot();
    // The first load sets disk 1 to route 21.
    ASSERT_EQ(1, parse(disk("1", 21), s.get()));
    ASSERT_EQ(1, parse(kHead + disk("0", 20) + disk("5", 25), s.get()));
    // DiskCount is recounted from 0 for the second text, which gives two disks.
    EXPECT_EQ(2u, s->DiskCount);
    EXPECT_EQ(20, s->Disks[0].DeviceRoute);
    // Disk 1 is not in the second text, so it keeps route 21 from the first load.
    EXPECT_EQ(21, s->Disks[1].DeviceRoute);
    EXPECT_EQ(25, s->Disks[5].DeviceRoute);
}

// A record the text gives starts from zero, so nothing of an earlier load shows through the fields it
// leaves out; the group header's build text, read before its controller record, stays.
TEST(SnapshotParser, RecordsTheTextGivesAreClearedBeforeTheyAreFilled) {
    auto s = freshSnapshot();
    // The first load sets element 0's route to 12 and fills SEPs 0 and 1, so the second load has
    // something to clear.
    ASSERT_EQ(
        1, parse(kHead + kController + disk("0", 20) + logical("0", 3) + element("0") + sep("0") + sep("1"),
                 s.get()));
    ASSERT_EQ(12, s->Arrays[0].Parts[0].Elements[0].DeviceRoute);
    const std::string sepWithoutId = "SEP: 1 ID: 0x0 NM: n VID: v PID: p REV: r SN: s \n";
    // The controller record last: its optional ID: is then simply absent.
    ASSERT_EQ(1, parse(kHead + coreDisk("0") + logical("0", 3) +
                           "LE: 1 RT: 0 HD: 9 ID: 0x1 SO: 0x0 SS: 0x0 DO: 0x0 DS: 0x0 " + sepWithoutId +
                           "CD: 0 CN: c CSN: 0x1 BB: b MX: 0x2 NP: 4 VI: 0x1 DI: 0x2 SVI: 0x3 SDI: 0x4",
                       s.get()));
    EXPECT_STREQ("BUILD", s->Controllers[0].Build);
    EXPECT_EQ(0u, s->Controllers[0].ID) << "the optional ID: left out";
    EXPECT_STREQ("Core", s->Disks[0].Type);
    EXPECT_EQ(0, s->Disks[0].DeviceRoute) << "the short form carries no route";
    EXPECT_STREQ("", s->Disks[0].Model);
    const SnapshotLogicalDevice& ld = s->Arrays[0].Parts[0];
    // LD: 0 is given again and clearing it clears its elements too. Element 0, which the second
    // text leaves out, reads 0 though the first load set 12.
    EXPECT_EQ(0, ld.Elements[0].DeviceRoute) << "an element the text no longer gives";
    EXPECT_EQ(9, ld.Elements[1].DeviceRoute);
    EXPECT_STREQ("", ld.Elements[1].Error);
    EXPECT_STREQ("s", s->Seps[1].SerialNumber);
    // SEP 0 is not in the second text, so its Product stays "P Q" from the first load.
    EXPECT_STREQ("P Q", s->Seps[0].Product) << "a record the text does not give keeps what it held";
}

// An element without ER: still has its DS: value read, and the element after it is read whole.
TEST(SnapshotParser, ElementWithoutErrorIsEmptyAndTheNextRecordIsRead) {
    auto s = freshSnapshot();
    ASSERT_EQ(1, parse(logical("0", 3) + element("0") + element("1", false) + element("2"), s.get()));
    const SnapshotLogicalDevice& ld = s->Arrays[0].Parts[0];
    EXPECT_STREQ("Fail", ld.Elements[0].Error);
    EXPECT_STREQ("", ld.Elements[1].Error);
    EXPECT_STREQ("Fail", ld.Elements[2].Error);
    EXPECT_EQ(4u, ld.Elements[1].DataSize);
}

TEST(SnapshotParser, FieldsOfEachRecord) {
    auto s = freshSnapshot();
    // The spare follows logical device 0, so it is counted in that device's SpareCount.
    ASSERT_EQ(1, parse(kHead + kController + disk("2") + logical("0", 3) + spare(0) + sep("1"), s.get()));
    const SnapshotController& c = s->Controllers[0];
    EXPECT_STREQ("BUILD", c.Build);
    EXPECT_STREQ("Ctl X", c.Name);
    EXPECT_STREQ("B 1", c.BiosBuild);
    // Hex fields land as numbers: MX: 0x2 gives 2, and LS: 0x8 gives LargestFreeSpace 8.
    EXPECT_EQ(2u, c.MaxArraySize);
    EXPECT_EQ(0x7805, c.PciDeviceID);
    EXPECT_EQ(5u, c.ID);
    const SnapshotDisk& d = s->Disks[2];
    EXPECT_STREQ("M 1", d.Model);
    EXPECT_STREQ("F1", d.FirmwareRevision);
    EXPECT_STREQ("V", d.VendorID);
    EXPECT_EQ(1, d.Channel);
    EXPECT_EQ(8u, d.LargestFreeSpace);
    const SnapshotLogicalDevice& l = s->Arrays[0].Parts[0];
    EXPECT_STREQ("My Array", l.DeviceName);
    EXPECT_STREQ("NONE", l.OSName);
    EXPECT_STREQ("RAID1", l.Type);
    EXPECT_FLOAT_EQ(12.345f, l.TransformPercentComplete);
    EXPECT_EQ(0x203u, l.Attributes);
    ASSERT_EQ(1, l.SpareCount);
    EXPECT_EQ(14, l.Spares[0].DeviceRoute);
    EXPECT_STREQ("P Q", s->Seps[1].Product);
}

TEST(SnapshotParser, LongTextsAreCutToTheirFields) {
    auto s = freshSnapshot();
    const std::string longText(300, 'x');
    // Both names are 300 characters long; the parse still returns 1.
    ASSERT_EQ(1, parse("CD: 0 CN: ^" + longText + "^ CSN: 0x1 BB: ^" + longText +
                           "^ MX: 0x2 NP: 4 VI: 0x1 DI: 0x1 SVI: 0x1 SDI: 0x1 ID: 0x5 ",
                       s.get()));
    // Name keeps 16 characters and BiosBuild 32 of the 300 given.
    EXPECT_EQ(std::string(16, 'x'), s->Controllers[0].Name);
    EXPECT_EQ(std::string(32, 'x'), s->Controllers[0].BiosBuild);
}

// Each output is preset to 123; the expected value shows the conversion writes even when it fails.
TEST(SnapshotValues, Conversions) {
    const struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } decimals[] = {{"12", true, 12},
                    {"-5", true, -5},
                    {"+7", true, 7},
                    {"12abc", true, 12},
                    {"abc", false, 0},
                    {"", false, 0},
                    {"2147483647", true, 2147483647},
                    {"2147483648", false, 0},
                    {"-2147483648", true, -2147483647 - 1},
                    {"99999999999999999999", false, 0}};
    for (const auto& c : decimals) {
        std::int32_t v = 123;
        EXPECT_EQ(c.ok, parseDecimalValue(c.text, &v)) << c.text;
        EXPECT_EQ(c.value, v) << c.text;
    }
    const struct {
        const char* text;
        bool ok;
        std::uint64_t value;
    } hexes[] = {{"0x1F", true, 31},
                 {"1f", true, 31},
                 {"0xffffffffffffffff", true, ~0ull},
                 {"0x10000000000000000", false, 0},
                 {"0xg", true, 0},
                 {"zz", false, 0}};
    for (const auto& c : hexes) {
        std::uint64_t v = 123;
        EXPECT_EQ(c.ok, parseHex64Value(c.text, &v)) << c.text;
        EXPECT_EQ(c.value, v) << c.text;
    }
    std::uint16_t low = 0;
    // The 16-bit form keeps the low bits: 0x12345 gives 0x2345, and it still returns true.
    EXPECT_TRUE(parseHex16Value("0x12345", &low));
    EXPECT_EQ(0x2345, low);
    float f = 1;
    EXPECT_TRUE(parseRealValue("12.3450", &f));
    EXPECT_FLOAT_EQ(12.345f, f);
    // A value beyond a float's range reads as infinity and returns true.
    EXPECT_TRUE(parseRealValue("1e60", &f));
    EXPECT_TRUE(std::isinf(f));
    // A failed read still sets f to 0.
    EXPECT_FALSE(parseRealValue("x", &f));
    EXPECT_EQ(0.0f, f);
}

}  // namespace
