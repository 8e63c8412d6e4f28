// The SMART report end to end: vezer -M -sg against rorudo-sim with SMART pages loaded into disk 2 of
// the default system, compared with the exact text a user sees.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

using Page = std::vector<std::uint8_t>;

// 8192 zero bytes (16 sectors of 512). Any field not filled reads as 0, which the report prints as
// EMPTY or 0.
Page page(std::size_t size = 8192) {
    return Page(size, 0);
}

// Writes consecutive bytes from `at`; `at()` throws past the page end.
void put(Page& p, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) p.at(at++) = b;
}

// Little endian, low byte first.
void put16(Page& p, std::size_t at, std::uint16_t value) {
    put(p, at, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
}

// Lowercase, high nibble first, no separators: 0xA3 becomes "a3".
std::string hex(const Page& p) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : p) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// A command data structure and an error data structure with recognisable bytes.
void fillCommand(Page& p, std::size_t at) {
    // Shown in order as the control, features, count, LBA low/mid/high, device and command
    // registers. The last four bytes are the little-endian timestamp 0x12345678 in msec.
    put(p, at, {0x00, 0x01, 0x08, 0x10, 0x20, 0x30, 0xE0, 0xC8, 0x78, 0x56, 0x34, 0x12});
}
void fillError(Page& p, std::size_t at) {
    // Bytes 8..26 (1..19) print as the extended error info 0x0102…13. Byte 27 (0xA3) prints as
    // ACTIVE/IDLE, and bytes 28..29 (02 01) as timestamp 0x0102 hours. The structure is 30 bytes.
    put(p, at, {0x00, 0x40, 0x08, 0x10, 0x20, 0x30, 0xE0, 0x51});
    for (std::uint8_t i = 0; i < 19; ++i) p.at(at + 8 + i) = static_cast<std::uint8_t>(i + 1);
    put(p, at + 27, {0xA3, 0x02, 0x01});  // state 3 in bits 3:0, the vendor's own bits above
}
void fillExtendedCommand(Page& p, std::size_t at) {
    // 18 bytes. Features 0x0201 and count 0x0304 are little-endian pairs. The six bytes 10..60
    // form LBA 0x605040302010, followed by device 0xE0, command 0x25, one zero byte and the
    // timestamp.
    put(p, at,
        {0x00, 0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xE0, 0x25, 0x00, 0x78, 0x56, 0x34,
         0x12});
}
void fillExtendedError(Page& p, std::size_t at) {
    // 34 bytes. The info bytes 0xA0..0xB2 start at +12. The state byte 0x09 prints as UNKNOWN, and
    // 34 12 gives timestamp 0x1234.
    put(p, at, {0x00, 0x40, 0x00, 0x08, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xE0, 0x51});
    for (std::uint8_t i = 0; i < 19; ++i) p.at(at + 12 + i) = static_cast<std::uint8_t>(0xA0 + i);
    put(p, at + 31, {0x09, 0x34, 0x12});
}

// An attribute entry: id, flags, current value, worst value, six raw bytes, threshold.
void attribute(Page& p, int index, std::uint8_t id, std::uint8_t current, std::uint8_t threshold,
               std::initializer_list<std::uint8_t> raw) {
    // Entries are 12 bytes after the 2-byte version, so index 3 starts at 38. Layout: id at +0,
    // 0x0F at +1, 0 at +2, the current value at +3 and +4, raw bytes at +5..+10, threshold at +11.
    const std::size_t at = 2 + 12 * static_cast<std::size_t>(index);
    put(p, at, {id, 0x0F, 0x00, current, current});
    put(p, at + 5, raw);
    p.at(at + 11) = threshold;
}

std::vector<Page> smartPages() {
    // Index k is loaded as page k: directory, summary, self-test, comprehensive, extended,
    // extended self-test, attributes.
    std::vector<Page> pages(7, page());
    Page& directory = pages[0];
    put16(directory, 0, 1);
    put16(directory, 2, 1);
    // The 16-sector entries at offsets 4 and 6 are the sizes printed for Logs 3 and 4; offsets 2,
    // 12 and 14 hold the 1-sector sizes.
    put16(directory, 4, 16);
    put16(directory, 6, 16);
    put16(directory, 12, 1);
    put16(directory, 14, 1);

    Page& summary = pages[1];
    put(summary, 0, {1, 1});
    // Device error count at 452. The first entry is five 12-byte commands plus a 30-byte error, 90
    // bytes in all. Entries 2..5 stay zero and print EMPTY.
    put16(summary, 452, 3);
    fillCommand(summary, 2);
    fillError(summary, 2 + 60);

    Page& selfTest = pages[2];
    put16(selfTest, 0, 1);
    // The index sits at 508. Descriptors are 24 bytes from offset 2, giving 21 per sector.
    // Descriptor 1 has status 0 (NO ERROR OR NOT RUN), timestamp 0x0A0B, checkpoint 0x22 and
    // failing LBA 0x11223344.
    selfTest[508] = 2;
    put(selfTest, 2, {0x01, 0x00, 0x0B, 0x0A, 0x22, 0x44, 0x33, 0x22, 0x11});
    put(selfTest, 26, {0x02, 0xA0, 0x0C, 0x00, 0x00});  // status 10 in bits 7:4: no status of its own

    // Entries 1 (sector 1) and 7 (sector 2, second entry) carry data; the index 7 ends the log there.
    Page& comprehensive = pages[3];
    put(comprehensive, 0, {1, 7});
    put16(comprehensive, 452, 7);
    fillCommand(comprehensive, 2);
    fillError(comprehensive, 2 + 60);
    // Sector 2 data starts at 512 + 2. Its second 90-byte entry begins at 92, the 7th overall
    // after sector 1's five.
    fillError(comprehensive, 512 + 92 + 60);
    fillError(comprehensive, 512 + 182 + 60);  // after the index: never shown

    // Entries 1 and 6 (sector 2, second entry); the index 6 ends the log there.
    Page& extended = pages[4];
    // The index is at 2 and the count at 500. Entries are 124 bytes (90 of commands, 34 of error)
    // from offset 4, four per sector. Index 6 is therefore sector 2's second entry, at 512 + 128.
    extended[0] = 1;
    put16(extended, 2, 6);
    put16(extended, 500, 6);
    fillExtendedCommand(extended, 4);
    fillExtendedError(extended, 4 + 90);
    fillExtendedError(extended, 512 + 128 + 90);

    Page& extendedSelfTest = pages[5];
    extendedSelfTest[0] = 1;
    put16(extendedSelfTest, 2, 1);
    // Status 0xF2 prints as TEST IN PROGRESS. The six bytes 66..11 form failing LBA
    // 0x112233445566. Descriptors are 26 bytes, so 19 fit.
    put(extendedSelfTest, 4, {0x05, 0xF2, 0x10, 0x00, 0x07, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11});

    Page& attributes = pages[6];
    // Printed as "Version 16".
    put16(attributes, 0, 0x10);
    attribute(attributes, 0, 1, 100, 6, {0, 0, 0, 0, 0, 0});
    // Raw 0x1388 is 5000, and the next pair 0x0FA0 is shown as Average 4000.
    attribute(attributes, 1, 3, 97, 21, {0x88, 0x13, 0xA0, 0x0F, 0, 0});
    attribute(attributes, 2, 13, 100, 0, {1, 0, 0, 0, 0, 0});  // no name: not shown
    // Threshold 0 prints Always Passing, with raw 35 and Min/Max 0x12/0x2D = 18/45.
    attribute(attributes, 3, 194, 40, 0, {0x23, 0x00, 0x12, 0x00, 0x2D, 0x00});
    attribute(attributes, 4, 194, 70, 60, {0x23, 0x00, 0x12, 0x00, 0x14, 0x00});
    attribute(attributes, 5, 194, 40, 60, {0x23, 0, 0, 0, 0, 0});
    // Current equal to the threshold already prints the warning. Raw 0x012A = 298.
    attribute(attributes, 6, 190, 60, 60, {0x2A, 0x01, 0, 0, 0, 0});
    attribute(attributes, 7, 0, 100, 10, {1, 0, 0, 0, 0, 0});  // id 0: not shown
    return pages;
}

// Only the disk with deviceRoute 2 gets pages, as hex under keys "0".."6".
std::string scenarioWithPages(const std::string& path) {
    nlohmann::json scenario = testsupport::defaultScenario();
    const auto pages = smartPages();
    for (auto& disk : scenario.at("disks"))
        if (disk.at("deviceRoute") == 2)
            for (std::size_t k = 0; k < pages.size(); ++k)
                disk["smartPages"][std::to_string(k)] = hex(pages[k]);
    testsupport::writeFile(path, scenario.dump());
    return path;
}

std::string banner(int disk) {
    char line[32];
    // %3d pads the number to three places, so "+ Disk  2 +" is as wide as the rule lines.
    std::snprintf(line, sizeof line, "+ Disk%3d +\n", disk);
    return std::string("\n+++++++++++\n") + line + "+++++++++++\n";
}

std::string emptyCommands() {
    std::string text;
    for (int i = 1; i <= 5; ++i) text += "   . Command Data Structure " + std::to_string(i) + " - EMPTY\n";
    return text;
}

const char kFilledCommand[] =
    "   . Command Data Structure 1\n"
    "     > Device Control Reg: 0x00\n"
    "     > Features Reg:       0x01\n"
    "     > Sector Count Reg:   0x08\n"
    "     > LBA_Low Reg:        0x10\n"
    "     > LBA_Mid Reg:        0x20\n"
    "     > LBA_High Reg:       0x30\n"
    "     > Device Reg:         0xe0\n"
    "     > Command Reg:        0xc8\n"
    "     > Life Timestamp:     0x12345678 (msec)\n";

std::string filledCommands() {
    std::string text = kFilledCommand;
    for (int i = 2; i <= 5; ++i) text += "   . Command Data Structure " + std::to_string(i) + " - EMPTY\n";
    return text;
}

// The rule width differs between logs, so it is passed in. Only the summary log ends an error
// structure with a blank line.
std::string errorData(const std::string& rule, int number, bool blankAfter) {
    return rule + "   . Error Data Structure " + std::to_string(number) + "\n" + rule +
           "     > Error Reg:          0x40\n"
           "     > Sector Count Reg:   0x08\n"
           "     > LBA_Low Reg:        0x10\n"
           "     > LBA_Mid Reg:        0x20\n"
           "     > LBA_High Reg:       0x30\n"
           "     > Device Reg:         0xe0\n"
           "     > Status Reg:         0x51\n"
           "     > Extended Err Info:  0x0102030405060708\n"
           "     >                     0x090a0b0c0d0e0f10\n"
           "     >                     0x111213\n"
           "     > Device State:       ACTIVE/IDLE, BSY 0\n"
           "     > Life Timestamp:     0x0102 (hours)\n" +
           (blankAfter ? "\n" : "");
}

const char kDirectory[] =
    "\n==============================\n"
    "SMART LOG DIRECTORY:  Version 1\n"
    "==============================\n"
    "   - (Log 1) Summary Error Log Size:                01 (sectors)\n"
    "   - (Log 2) Self-Test Log Size:                    01 (sectors)\n"
    "   - (Log 3) Comprehensive Error Log Size:          16 (sectors)\n"
    "   - (Log 4) Extended Comprehensive Error Log Size: 16 (sectors)\n"
    "   - (Log 5) Extended Self-Test Log Size:           01 (sectors)\n";

std::string summaryLog() {
    std::string text =
        "\n==============================\n"
        "SUMMARY ERROR LOG:  Version 1\n"
        "==============================\n"
        " - Error Log Index:         1\n"
        " - Device Error Count:      3\n"
        " - Error Log Entry Structure 1\n";
    text += filledCommands() + errorData("   =========================\n", 1, true);
    for (int e = 2; e <= 5; ++e)
        text += " - Error Log Entry Structure " + std::to_string(e) + "\n" + emptyCommands() +
                "   . Error Data Structure - EMPTY !!!\n";
    return text;
}

std::string selfTestLog() {
    std::string text =
        "\n==============================\n"
        "SELF-TEST LOG:  Version 1\n"
        "==============================\n"
        " - Current Log Index:        2\n"
        " - Self-Test Log Descriptor 1\n"
        "   > LBA Low Reg:        0x01\n"
        "   > Self-Test Status:   NO ERROR OR NOT RUN\n"
        "   > Life Timestamp:     0x0a0b (hours)\n"
        "   > Checkpoint Byte:    0x22\n"
        "   > Failing LBA:        0x11223344\n"
        " - Self-Test Log Descriptor 2\n"
        "   > LBA Low Reg:        0x02\n"
        "   > Self-Test Status:   UNKNOWN\n"
        "   > Life Timestamp:     0x000c (hours)\n"
        "   > Checkpoint Byte:    0x00\n"
        "   > Failing LBA:        0x00000000\n";
    for (int d = 3; d <= 21; ++d) text += " - Self-Test Log Descriptor " + std::to_string(d) + " - EMPTY\n";
    return text;
}

std::string comprehensiveLog() {
    const std::string rule = "   ==========================\n";
    std::string text =
        "\n=====================================\n"
        "COMPREHENSIVE ERROR LOG:  Version 1\n"
        "=====================================\n"
        " - Error Log Index:              7\n"
        " - Device Error Count:           7\n"
        " - SECTOR 1: Error Log Entry Structure 1\n";
    text += filledCommands() + errorData(rule, 1, false);
    // Empty entries in the comprehensive log carry their sector number, unlike in the summary log.
    auto empty = [&](int sector, int entry) {
        text += " - SECTOR " + std::to_string(sector) + ": Error Log Entry Structure " +
                std::to_string(entry) + "\n" + emptyCommands() + "   . Error Data Structure - EMPTY !!!\n";
    };
    for (int e = 2; e <= 5; ++e) empty(1, e);
    empty(2, 1);
    // Sector 2 entry 2 has no commands but shows its error as structure 7, the log index.
    text += " - SECTOR 2: Error Log Entry Structure 2\n" + emptyCommands() + errorData(rule, 7, false);
    return text;
}

std::string extendedErrorData(int number) {
    return "   ===================================\n"
           "   . Extended Error Data Structure " +
           std::to_string(number) +
           "\n"
           "   ===================================\n"
           "     > Error Reg:          0x40\n"
           "     > Sector Count Reg:   0x0008\n"
           "     > LBA:                0x665544332211\n"
           "     > Device Reg:         0xe0\n"
           "     > Status Reg:         0x51\n"
           "     > Extended Err Info:  0xa0a1a2a3a4a5a6a7\n"
           "     >                     0xa8a9aaabacadaeaf\n"
           "     >                     0xb0b1b2\n"
           "     > Device State:       UNKNOWN\n"
           "     > Life Timestamp:     0x1234 (hours)\n";
}

std::string extendedLog() {
    // Five empty extended commands, reused for every empty entry below.
    std::string emptyCommands;
    for (int i = 1; i <= 5; ++i)
        emptyCommands += "   . Extended Command Data Structure " + std::to_string(i) + " - EMPTY\n";
    std::string text =
        "\n==============================================\n"
        "EXTENDED COMPREHENSIVE ERROR LOG:  Version 1\n"
        "==============================================\n"
        " - Error Log Index:         6\n"
        " - Device Error Count:      6\n"
        " - SECTOR 1: Extended Error Log Entry Structure 1\n"
        "   . Extended Command Data Structure 1\n"
        "     > Device Control Reg: 0x00\n"
        "     > Features Reg:       0x0201\n"
        "     > Sector Count Reg:   0x0304\n"
        "     > LBA:                0x605040302010\n"
        "     > Device Reg:         0xe0\n"
        "     > Command Reg:        0x25\n"
        "     > Life Timestamp:     0x12345678 (msec)\n";
    for (int i = 2; i <= 5; ++i)
        text += "   . Extended Command Data Structure " + std::to_string(i) + " - EMPTY\n";
    text += extendedErrorData(1);
    for (int e = 2; e <= 4; ++e)
        text += " - SECTOR 1: Extended Error Log Entry Structure " + std::to_string(e) + "\n" +
                emptyCommands + "   . Extended Error Data Structure - EMPTY !!!\n";
    text += " - SECTOR 2: Extended Error Log Entry Structure 1\n" + emptyCommands +
            "   . Extended Error Data Structure - EMPTY !!!\n";
    // Entry 6 overall (sector 2, entry 2) holds the second extended error.
    text += " - SECTOR 2: Extended Error Log Entry Structure 2\n" + emptyCommands + extendedErrorData(6);
    return text;
}

std::string extendedSelfTestLog() {
    std::string text =
        "\n=====================================\n"
        "EXTENDED SELF-TEST LOG:  Version 1\n"
        "=====================================\n"
        " - Current Log Index:           1\n"
        " - Extended Self-Test Log Descriptor 1\n"
        "   > LBA Low Reg:        0x05\n"
        "   > Self-Test Status:   TEST IN PROGRESS\n"
        "   > Life Timestamp:     0x0010 (hours)\n"
        "   > Checkpoint Byte:    0x07\n"
        "   > Failing LBA:        0x112233445566\n";
    for (int d = 2; d <= 19; ++d)
        text += " - Extended Self-Test Log Descriptor " + std::to_string(d) + " - EMPTY\n";
    return text;
}

const char kAttributes[] =
    "\n===============================\n"
    "SMART ATTRIBUTES:  Version 16\n"
    "===============================\n"
    " - Attribute ID:      0x01 (Raw Read Error Rate   ),      Threshold Value: 006,      Current Value: 100 "
    "(Value is Normal),     Raw Value: 0 \n"
    " - Attribute ID:      0x03 (Spinup Time           ),      Threshold Value: 021,      Current Value: 097 "
    "(Value is Normal),     Raw Value: 5000 (Average 4000)\n"
    " - Attribute ID:      0xc2 (Temperature Celsius   ),      Threshold Value: 000,      Current Value: 040 "
    "(Always Passing ),     Raw Value: 35 (Lifetime Min/Max 18/45)\n"
    " - Attribute ID:      0xc2 (Temperature Celsius   ),      Threshold Value: 060,      Current Value: 070 "
    "(WARNING - THRESHOLD CROSSED!),     Raw Value: 35 (0 20 0 18)\n"
    " - Attribute ID:      0xc2 (Temperature Celsius   ),      Threshold Value: 060,      Current Value: 040 "
    "(Value is Normal),     Raw Value: 35\n"
    " - Attribute ID:      0xbe (Airflow Temperature   ),      Threshold Value: 060,      Current Value: 060 "
    "(WARNING - THRESHOLD CROSSED!),     Raw Value: 298 \n";

class SmartReport : public testing::Test {
  protected:
    testsupport::TempDir dir_;
    // Initialised after dir_ because it is declared after it, so dir_.file() is valid here.
    testsupport::Simulator sim_{
        testsupport::defaultSimulatorOptions(scenarioWithPages(dir_.file("smart.json")))};
};

TEST_F(SmartReport, EveryLogOfADisk) {
    ASSERT_TRUE(sim_.ready()) << sim_.startError();
    // "-l *" asks for every log, printed in directory order.
    const auto result = sim_.runVezer({"-M", "-sg", "-d", "2", "-l", "*"});
    EXPECT_EQ(0, result.exitStatus);
    const std::string expected = "\n\n" + banner(2) + kDirectory + summaryLog() + selfTestLog() +
                                 comprehensiveLog() + extendedLog() + extendedSelfTestLog();
    EXPECT_EQ(expected, result.standardOutput);
}

TEST_F(SmartReport, Attributes) {
    ASSERT_TRUE(sim_.ready()) << sim_.startError();
    const auto result = sim_.runVezer({"-M", "-sg", "-d", "2", "-at"});
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ("\n\n" + banner(2) + kAttributes, result.standardOutput);
}

// A disk without pages says so for each log; SAS and third-party disks are skipped with their message;
// the reports of the other disks still follow.
TEST_F(SmartReport, DisksWithoutPagesAndSkippedDisks) {
    ASSERT_TRUE(sim_.ready()) << sim_.startError();
    // Disks are reported in argument order. Disk 3 has no pages, so logs 0 and 2 each print their
    // not-supported line, and the exit status stays 0.
    const auto result = sim_.runVezer({"-M", "-sg", "-d", "7", "10", "3", "-l", "0", "2"});
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ(
        "\n\nSMART not supported on SAS drive 7\n"
        "disk 10 - this option is not supported on third party raid disks \n" +
            banner(3) +
            "Device reports no SMART Log Directory, or not supported.\n"
            "Device reports no SMART Self-Test log, or not supported.\n",
        result.standardOutput);
}

// A refused request skips the disk's remaining logs; the report says so and fails, for a log asked for was
// not given.
TEST_F(SmartReport, RefusedRequestSkipsTheRestOfTheDisk) {
    ASSERT_TRUE(sim_.ready()) << sim_.startError();
    // Failing command 29 with status 25 stops disk 2 before any log text. The exit status is 1
    // because requested logs were not shown.
    ASSERT_EQ(0, sim_.ctl({"inject", "--command", "29", "--status", "25"}).exitStatus);
    const auto result = sim_.runVezer({"-M", "-sg", "-d", "2", "-l", "0", "1"});
    EXPECT_EQ(1, result.exitStatus);
    EXPECT_EQ("\n\n" + banner(2) + "error reading SMART data of disk 2: KX_STS_IO_ERROR (25)\n",
              result.standardOutput);
}

}  // namespace
