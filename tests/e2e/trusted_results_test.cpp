// Results a script can trust, end to end: each command line with its exact output and exit status
// against rorudo-sim, and what it left behind (the file it was asked to write, the requests the simulated
// driver received). A failure is never reported as success, and nothing the tool does is left half done.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

constexpr std::uint32_t kDiskCommand = 29;
constexpr std::uint32_t kBlinkOn = 0x4005;
constexpr std::uint32_t kBlinkOff = 0x4006;
constexpr std::uint64_t kDiskBase =
    0x5000c50027ee4300ull;  // disk n of the default system has id kDiskBase + n

std::string hex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

void put(Bytes& page, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) page.at(at++) = b;
}

// Byte 511 makes the sector's bytes add up to 0, as a drive's checksum does.
void checksum(Bytes& page) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 511; ++i) sum = static_cast<std::uint8_t>(sum + page[i]);
    page[511] = static_cast<std::uint8_t>(0x100 - sum);
}

// A drive's self-test history, oldest first: a short test that passed, an extended test that found a read
// failure with 30% of it left (0x73), a short test the host aborted (0x10), and an extended test still
// running with 90% left (0xF9). The status sits in bits 7:4, the part left in bits 3:0; the vendor bytes
// after each descriptor carry the drive's own data.
struct SelfTest {
    std::uint8_t test, status;
    std::uint16_t hours;
    std::uint8_t checkpoint;
    std::uint32_t failingLba;
};
constexpr SelfTest kHistory[] = {
    {0x01, 0x00, 0x04B0, 0x00, 0x00000000},
    {0x02, 0x73, 0x04E2, 0x24, 0x0012D687},
    {0x01, 0x10, 0x04E3, 0x00, 0x00000000},
    {0x02, 0xF9, 0x0514, 0x00, 0x00000000},
};

// The SMART self-test log (log address 06h) as a drive writes it: revision 1, 24-byte descriptors from
// byte 2, the index of the newest at 508, the checksum at 511.
Bytes selfTestLog() {
    Bytes page(8192, 0);
    put(page, 0, {0x01, 0x00});
    for (std::size_t n = 0; n < std::size(kHistory); ++n) {
        const SelfTest& t = kHistory[n];
        const std::size_t at = 2 + 24 * n;
        put(page, at,
            {t.test, t.status, static_cast<std::uint8_t>(t.hours), static_cast<std::uint8_t>(t.hours >> 8),
             t.checkpoint, static_cast<std::uint8_t>(t.failingLba),
             static_cast<std::uint8_t>(t.failingLba >> 8), static_cast<std::uint8_t>(t.failingLba >> 16),
             static_cast<std::uint8_t>(t.failingLba >> 24)});
        put(page, at + 9, {0x5A, 0xA5, 0x11});  // vendor specific
    }
    page[508] = static_cast<std::uint8_t>(std::size(kHistory));
    checksum(page);
    return page;
}

// The extended SMART self-test log (07h): revision 1 at 0, the newest descriptor's index (16 bits) at 2,
// 26-byte descriptors from byte 4 with a 48-bit failing LBA.
Bytes extendedSelfTestLog() {
    Bytes page(8192, 0);
    put(page, 0, {0x01, 0x00, static_cast<std::uint8_t>(std::size(kHistory)), 0x00});
    for (std::size_t n = 0; n < std::size(kHistory); ++n) {
        const SelfTest& t = kHistory[n];
        const std::size_t at = 4 + 26 * n;
        put(page, at,
            {t.test, t.status, static_cast<std::uint8_t>(t.hours), static_cast<std::uint8_t>(t.hours >> 8),
             t.checkpoint, static_cast<std::uint8_t>(t.failingLba),
             static_cast<std::uint8_t>(t.failingLba >> 8), static_cast<std::uint8_t>(t.failingLba >> 16),
             static_cast<std::uint8_t>(t.failingLba >> 24), 0x00, 0x00});
        put(page, at + 11, {0x5A, 0xA5});  // vendor specific
    }
    checksum(page);
    return page;
}

std::string selfTestReport(const char* rule, const char* title, const char* indexLine, const char* name,
                           int descriptors, const char* lbaFormat) {
    static const char* const kStatus[] = {"NO ERROR OR NOT RUN", "TEST COMPLETED, FAILURE, READ ELEMENT",
                                          "ABORTED BY HOST", "TEST IN PROGRESS"};
    std::string text = std::string(rule) + title + (rule + 1) + indexLine;
    char line[512];
    for (std::size_t n = 0; n < std::size(kHistory); ++n) {
        const SelfTest& t = kHistory[n];
        std::snprintf(line, sizeof line,
                      " - %s %zu\n   > LBA Low Reg:        0x%02x\n   > Self-Test Status:   %s\n"
                      "   > Life Timestamp:     0x%04x (hours)\n   > Checkpoint Byte:    0x%02x\n",
                      name, n + 1, t.test, kStatus[n], t.hours, t.checkpoint);
        text += line;
        std::snprintf(line, sizeof line, lbaFormat, t.failingLba);
        text += line;
    }
    for (int n = static_cast<int>(std::size(kHistory)) + 1; n <= descriptors; ++n)
        text += std::string(" - ") + name + " " + std::to_string(n) + " - EMPTY\n";
    return text;
}

// The flash of controller 0: three blocks of recognisable bytes.
Bytes flashImage() {
    Bytes flash(3 * 4096);
    for (std::size_t i = 0; i < flash.size(); ++i) flash[i] = static_cast<std::uint8_t>(i * 13 + (i >> 12));
    return flash;
}

Json trustedScenario() {
    Json scenario = testsupport::defaultScenario();
    scenario.at("controllers").at(0)["flash"] = hex(flashImage());
    for (Json& disk : scenario.at("disks")) {
        if (disk.at("deviceRoute") != 2) continue;
        disk["smartPages"]["2"] = hex(selfTestLog());
        disk["smartPages"]["5"] = hex(extendedSelfTestLog());
    }
    // Array 3's check has run to its end and waits to be removed: the table shows it at 100%.
    for (Json& array : scenario.at("logicalDevices"))
        if (array.at("deviceRoute") == 3)
            array["task"] = {{"kind", "check"}, {"state", "completed"}, {"progress", 100000}};
    return scenario;
}

// The operations of the disk requests (command 29) the simulated driver received for disk, in order.
std::vector<std::uint64_t> diskOperations(const testsupport::Simulator& sim, int disk) {
    std::vector<std::uint64_t> operations;
    for (const testsupport::JournalEntry& w : testsupport::commandWrites(sim, kDiskCommand))
        if (w.value(testsupport::kDiskOperationRequest.diskId) ==
            kDiskBase + static_cast<std::uint64_t>(disk))
            operations.push_back(w.value(testsupport::kDiskOperationRequest.operation));
    return operations;
}

// Every name in folder: nothing of an unfinished copy may stay there.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string writeScenario(const testsupport::TempDir& dir) {
    const std::string file = dir.file("trusted.json");
    testsupport::writeFile(file, trustedScenario().dump());
    return file;
}

class TrustedResults : public testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(sim_.ready()) << sim_.startError();
        ASSERT_EQ(0, mkdir(out_.c_str(), 0700));
    }
    // text with "{out}" replaced by the folder the tests' files go to.
    std::string expand(std::string text) const {
        for (std::size_t at = text.find("{out}"); at != std::string::npos; at = text.find("{out}"))
            text.replace(at, 5, out_);
        return text;
    }

    testsupport::TempDir dir_;
    std::string out_ = dir_.file("out");
    testsupport::Simulator sim_{testsupport::defaultSimulatorOptions(writeScenario(dir_))};
};

// One command line: the simulator steered first, then the exact output and exit status, then a look at
// what is left.
struct Case {
    const char* name;
    std::vector<std::vector<std::string>> ctl;
    std::vector<std::string> args;  // "{out}" stands for the folder of the test's files
    std::string input;
    std::string output;
    int exitStatus;
    std::function<void(TrustedResults&)> after;
};

TEST_F(TrustedResults, CommandLines) {
    const std::string sizeLine = "Driver firmware size is 0x3000 bytes for Flash Image 1\n";
    const std::string hugeSize = dir_.file("huge-size.bin");
    Bytes reply(512, 0);
    put(reply, 0, {0xFF, 0xFF, 0xFF, 0xFF});
    testsupport::writeFile(hugeSize, std::string(reply.begin(), reply.end()));
    ASSERT_EQ(0, mkfifo(expand("{out}/image.fifo").c_str(), 0600));
    testsupport::writeFile(expand("{out}/kept.bin"), "the copy of last week");

    auto nothingWritten = [](const std::vector<std::string>& expected) {
        return [expected](TrustedResults& t) { EXPECT_EQ(expected, namesIn(t.out_)); };
    };
    auto blinkedOnce = [](int disk) {
        return [disk](TrustedResults& t) {
            EXPECT_EQ((std::vector<std::uint64_t>{kBlinkOn, kBlinkOff}), diskOperations(t.sim_, disk));
        };
    };
    const std::string banner = "\n+++++++++++\n+ Disk  2 +\n+++++++++++\n";
    const Case cases[] = {
        {"read-back refused part-way",
         {{"inject", "--command", "4117", "--status", "25", "--after", "2"}},
         {"-M", "-fr", "{out}/flash.bin"},
         "",
         sizeLine + "Error: Could not read flash at 0x1000 - Error: 25\n",
         1,
         nothingWritten({"image.fifo", "kept.bin"})},
        {"read-back refused part-way keeps the file there was",
         {{"inject", "--command", "4117", "--status", "3", "--after", "3"}},
         {"-M", "-fr", "{out}/kept.bin"},
         "",
         sizeLine + "Error: Could not read flash at 0x2000 - Error: 3\n",
         1,
         [](TrustedResults& t) {
             EXPECT_EQ("the copy of last week", testsupport::readFile(t.out_ + "/kept.bin"));
             EXPECT_EQ((std::vector<std::string>{"image.fifo", "kept.bin"}), namesIn(t.out_));
         }},
        {"size read refused",
         {{"inject", "--command", "4117", "--status", "25"}},
         {"-M", "-fr", "{out}/flash.bin"},
         "",
         "Error: Could not read the size of Flash Image 1 - Error: 25\n",
         1,
         nothingWritten({"image.fifo", "kept.bin"})},
        {"size no flash has",
         {{"reply", "--read", "4117", "--file", hugeSize}},
         {"-M", "-fr", "{out}/flash.bin"},
         "",
         "Driver firmware size is 0xffffffff bytes for Flash Image 1\n"
         "Error: Driver firmware size 0xffffffff is larger than a controller's flash of at most 0x1000000 "
         "bytes\n",
         1,
         nothingWritten({"image.fifo", "kept.bin"})},
        {"header display refused part-way",
         {{"inject", "--command", "4117", "--status", "25", "--after", "1"}},
         {"-M", "-fr"},
         "",
         sizeLine + "Error: Could not read flash at 0x0 - Error: 25\n",
         1,
         nullptr},
        {"read-back into a folder",
         {},
         {"-M", "-fr", "{out}"},
         "",
         "Error: Could not open flash image file <{out}>\n",
         1,
         nothingWritten({"image.fifo", "kept.bin"})},
        {"firmware image that is a FIFO",
         {},
         {"-M", "-f", "{out}/image.fifo"},
         "",
         "Error: Flash image file <{out}/image.fifo> is not a regular file\n",
         1,
         [](TrustedResults& t) { EXPECT_TRUE(testsupport::commandWrites(t.sim_, 37).empty()); }},
        {"firmware image that is a device",
         {},
         {"-M", "-f", "/dev/null"},
         "",
         "Error: Flash image file </dev/null> is not a regular file\n",
         1,
         nullptr},
        {"blink with its input at its end",
         {},
         {"-M", "-b", "-d", "2"},
         "",
         "identifying disk 2\nhit any key to exit\n",
         0,
         blinkedOnce(2)},
        {"blink with input that ends",
         {},
         {"-M", "-b", "-d", "3"},
         "what a pipe carries is not a key\n",
         "identifying disk 3\nhit any key to exit\n",
         0,
         blinkedOnce(3)},
        {"SMART self-test logs of a real drive",
         {},
         {"-M", "-sg", "-d", "2", "-l", "2", "5"},
         "",
         banner +
             selfTestReport("\n==============================\n", "SELF-TEST LOG:  Version 1\n",
                            " - Current Log Index:        4\n", "Self-Test Log Descriptor", 21,
                            "   > Failing LBA:        0x%08x\n") +
             selfTestReport("\n=====================================\n",
                            "EXTENDED SELF-TEST LOG:  Version 1\n", " - Current Log Index:           4\n",
                            "Extended Self-Test Log Descriptor", 19, "   > Failing LBA:        0x0000%08x\n"),
         0,
         nullptr},
        {"completed task in the array table",
         {},
         {"-M", "-q", "-a", "3"},
         "",
         "<VERSIONS>\n\nvezer:  6.2.0-00060\nrorudo: 6.2.0.60\n\n"
         "<SEP LIST>                                            Serial\n"
         "SEP  ID (SAS Address)  VendorID    ProductID     Rev. Number\n"
         "--- ------------------ -------- ---------------- ---- --------\n"
         "0   0x50079ceb9091d2ff KXENC    SAS Backplane 8  0210 BP8-0042\n\n"
         "<ARRAY LIST>\n\n"
         "A    Type    OS Name   Sys  State     Size   Hide        Id             Task       Task State     "
         "%   "
         "CA Scan                Name\n"
         "-- -------- ---------- --- --------- ------- ---- ------------------ ------------ ------------- "
         "----- "
         "-- ---- -------------------------------\n"
         " 3    RAID0          2 No  NORMAL    921.6GB NO   0x4c3eed1ba6990003 CHECK        COMPLETED     "
         "100.0  "
         "R No                 ...\n",
         0,
         nullptr},
        {"whole read-back, after the refusals left nothing",
         {},
         {"-M", "-fr", "{out}/flash.bin"},
         "",
         sizeLine + "Wrote 0x3000 (12288) bytes to file {out}/flash.bin\n",
         0,
         [](TrustedResults& t) {
             const Bytes flash = flashImage();
             EXPECT_EQ(std::string(flash.begin(), flash.end()), testsupport::readFile(t.out_ + "/flash.bin"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::clearJournal(sim_);
        for (const auto& words : c.ctl) ASSERT_EQ(0, sim_.ctl(words).exitStatus) << words.at(0);
        std::vector<std::string> args;
        for (const std::string& word : c.args) args.push_back(expand(word));
        const auto result = sim_.runVezer(args, c.input, 20);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ("\n\n" + expand(c.output), result.standardOutput);
        EXPECT_EQ(c.exitStatus, result.exitStatus);
        if (c.after) c.after(*this);
        (void)sim_.ctl({"reply", "--read", "4117", "--clear"});
    }
}

// The split help page says what the command does: the disks listed move to the new array.
TEST_F(TrustedResults, SplitHelpPage) {
    const auto result = sim_.runVezer({"-S", "-?"});
    EXPECT_EQ(1, result.exitStatus);  // a help page is not a split
    const std::string& page = result.standardOutput;
    EXPECT_NE(std::string::npos,
              page.find("   The disks listed leave the source array and form the split-off array,\n"
                        "   which is hidden from the operating system by default; the other disks\n"
                        "   stay in the source array."))
        << page;
    EXPECT_NE(std::string::npos,
              page.find("       -d,   --disk <disk list>\n"
                        "             The disks that leave the source array and form the new one.\n"))
        << page;
}

}  // namespace
