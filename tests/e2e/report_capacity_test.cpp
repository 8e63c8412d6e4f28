// Systems at and past the snapshot's capacities: a full query reports a large system whole, and one
// with more than the tool can hold stops with a message naming what did not fit instead of reporting
// part of it as if it were all.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "report_golden.h"
#include "support/journal.h"
#include "support/model_dump.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace {

using reportgolden::kArrayHeading;
using reportgolden::kControllerHeading;
using reportgolden::kDiskHeading;
using reportgolden::kSepHeading;
using reportgolden::kVersions;

using nlohmann::json;

// Each disk record's id is this base plus its disk number, and array elements and dedicated spares
// name disks by the same sum, so member d given to array() or twoExtentsEach() means disk d of
// disks().
constexpr std::uint64_t kDiskIdBase = 0x5000000000000000ULL;

// A single controller record; the controller row of kSixteenPortSystem is how the tool prints
// exactly these values, so changing a field here means changing that golden row too.
json controller() {
    return {{"number", 0},
            {"name", "KX16-SAS"},
            {"biosBuild", "2.1.0.1040+"},
            {"serialNumber", 4660},
            {"ports", 16},
            {"pciVendor", 7522},
            {"pciDevice", 2080},
            {"pciSubVendor", 7522},
            {"pciSubDevice", 1},
            {"maxArraySize", 8589934592ULL},
            {"sasAddress", 5766750383427932864ULL}};
}

// The group's own device and disks 1..count, one per port, 1 TB each.
json disks(int count) {
    // The group's own device comes first, at route 0 with id 4096; it is a record in the scenario
    // but gets no row in the disk list, so disks(16) gives seventeen records and sixteen rows.
    json list = json::array();
    list.push_back({{"id", 4096}, {"deviceRoute", 0}, {"kind", "core"}, {"identity", "KX-Core-5.0.3.2214"}});
    // Disk d sits on route d and channel (d - 1) % 64, which the list prints as 0:00 for disk 1 up
    // to 0:15 for disk 16; the serials run WX41A1000001 upward.
    for (int d = 1; d <= count; ++d) {
        char serial[24];
        std::snprintf(serial, sizeof serial, "WX41A10000%02d", d);
        // Every disk has the same capacity, 1953525168, printed as 1.0TB; a disk carrying one
        // 100,000,000-sector element then shows 949.0GB free, as disks 1-3, 15 and 16 do in
        // kSixteenPortSystem.
        list.push_back({{"id", kDiskIdBase + d},
                        {"deviceRoute", d},
                        {"capacity", 1953525168},
                        {"features", 20971524},
                        {"portType", 516},
                        {"channel", (d - 1) % 64},
                        {"model", "WX1000-7K2A"},
                        {"serial", serial},
                        {"firmware", "01.01A01"},
                        {"vendor", "ATA"}});
    }
    return list;
}

// Enclosure records numbered from 0, with ids and routes rising by one per enclosure and the
// routes starting at 200, clear of the disk routes 1..count for every count used here (at most
// 65); count 0 gives an empty list.
json seps(int count) {
    json list = json::array();
    for (int s = 0; s < count; ++s) {
        char serial[16];
        std::snprintf(serial, sizeof serial, "BP8-%04d", s);
        list.push_back({{"id", 5766750383427932928ULL + s},
                        {"deviceRoute", 200 + s},
                        {"vendor", "KXENC"},
                        {"product", "SAS Backplane 8"},
                        {"revision", "0210"},
                        {"serial", serial}});
    }
    return list;
}

// An array over the given disks, each element 100,000,000 sectors at offset 0.
json array(int route, const char* level, int firstCount, int secondCount, const std::vector<int>& members,
           const std::vector<int>& spares = {}) {
    // Each listed disk gets one element of 100,000,000 sectors at offset 0, so a disk named twice
    // would get two overlapping extents; twoExtentsEach builds its second extents at a higher
    // offset instead.
    json elements = json::array();
    for (int d : members)
        elements.push_back({{"diskId", kDiskIdBase + d}, {"offset", 0}, {"size", 100000000}});
    json spareIds = json::array();
    for (int d : spares) spareIds.push_back(kDiskIdBase + d);
    // The id is a fixed base plus the route, and capacity is the element total: three members give
    // 300,000,000, printed as 153.6GB in the RAID5 row of kSixteenPortSystem, and two give
    // 102.4GB; firstCount and secondCount pass through unchanged.
    return {{"id", 0x4c3eed1ba6990000ULL + route},
            {"deviceRoute", route},
            {"coreRoute", 1},
            {"level", level},
            {"firstCount", firstCount},
            {"secondCount", secondCount},
            {"capacity", 100000000ULL * members.size()},
            {"elements", elements},
            {"dedicatedSpares", spareIds}};
}

// Inclusive list from first to last: range(3, 18) has sixteen values, and first > last yields an
// empty vector.
std::vector<int> range(int first, int last) {
    std::vector<int> values;
    for (int v = first; v <= last; ++v) values.push_back(v);
    return values;
}

// A RAID0 of 2 x disks members: two extents on each of disks 1..disks.
json twoExtentsEach(int route, int disks) {
    // Starts from an array with no elements and firstCount 2 * disks, then appends extent 0 on
    // every disk followed by extent 1 at offset 100,000,000, so twoExtentsEach(3, 35) has 70
    // elements over 35 disks, past 64 members while each disk appears only twice.
    json device = array(route, "RAID0", 2 * disks, 1, {});
    for (int extent = 0; extent < 2; ++extent)
        for (int d = 1; d <= disks; ++d)
            device["elements"].push_back(
                {{"diskId", kDiskIdBase + d}, {"offset", 100000000 * extent}, {"size", 100000000}});
    // array() computed capacity from the empty member list, giving 0, so it is set again from the
    // element total: 35 disks give 7,000,000,000.
    device["capacity"] = 100000000ULL * 2 * disks;
    return device;
}

// Sixteen disks on a sixteen-port controller (seventeen disk records with the group's own device), five
// enclosures, and an array on the last two disks.
const std::string kSixteenPortSystem =
    kVersions + kControllerHeading +
    R"golden(  0    KX16-SAS             1234  16   0x1d62 0x0820   0x1d62   0x0001   0x50079ceb9091d2c0 2.1.0.1040+

)golden" +
    kDiskHeading +
    R"golden(1    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 949.0GB 949.0GB - RW  on   0:00 ATA      WX1000-7K2A     01.01A01 WX41A1000001
2    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 949.0GB 949.0GB - RW  on   0:01 ATA      WX1000-7K2A     01.01A01 WX41A1000002
3    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 949.0GB 949.0GB - RW  on   0:02 ATA      WX1000-7K2A     01.01A01 WX41A1000003
4    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:03 ATA      WX1000-7K2A     01.01A01 WX41A1000004
5    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:04 ATA      WX1000-7K2A     01.01A01 WX41A1000005
6    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:05 ATA      WX1000-7K2A     01.01A01 WX41A1000006
7    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:06 ATA      WX1000-7K2A     01.01A01 WX41A1000007
8    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:07 ATA      WX1000-7K2A     01.01A01 WX41A1000008
9    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:08 ATA      WX1000-7K2A     01.01A01 WX41A1000009
10   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:09 ATA      WX1000-7K2A     01.01A01 WX41A1000010
11   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:10 ATA      WX1000-7K2A     01.01A01 WX41A1000011
12   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:11 ATA      WX1000-7K2A     01.01A01 WX41A1000012
13   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:12 ATA      WX1000-7K2A     01.01A01 WX41A1000013
14   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:13 ATA      WX1000-7K2A     01.01A01 WX41A1000014
15   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 949.0GB 949.0GB - RW  on   0:14 ATA      WX1000-7K2A     01.01A01 WX41A1000015
16   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 949.0GB 949.0GB - RW  on   0:15 ATA      WX1000-7K2A     01.01A01 WX41A1000016

)golden" +
    kSepHeading + R"golden(0   0x50079ceb9091d300 KXENC    SAS Backplane 8  0210 BP8-0000
1   0x50079ceb9091d301 KXENC    SAS Backplane 8  0210 BP8-0001
2   0x50079ceb9091d302 KXENC    SAS Backplane 8  0210 BP8-0002
3   0x50079ceb9091d303 KXENC    SAS Backplane 8  0210 BP8-0003
4   0x50079ceb9091d304 KXENC    SAS Backplane 8  0210 BP8-0004

)golden" +
    kArrayHeading +
    R"golden( 1    RAID5          0 No  NORMAL    153.6GB NO   0x4c3eed1ba6990001 no task           ...       ...  RW No                 ...
 2    RAID1          1 No  NORMAL    102.4GB NO   0x4c3eed1ba6990002 no task           ...       ...  RW No                 ...
)golden";

class CapacityTest : public ::testing::Test {
  protected:
    // A scenario file of diskCount disks, sepCount enclosures and the arrays.
    std::string scenario(int diskCount, int sepCount, const json& arrays) {
        const json scenario = {{"controllers", json::array({controller()})},
                               {"disks", disks(diskCount)},
                               {"logicalDevices", arrays},
                               {"seps", seps(sepCount)}};
        const std::string file = scenarioDir_.file("scenario.json");
        testsupport::writeFile(file, scenario.dump());
        return file;
    }

    // The arguments default to the full query -M -qa; the refusal tests pass a command that would
    // change the configuration to check it stops on the same oversized system.
    testsupport::ProcessResult queryAll(int diskCount, int sepCount, const json& arrays,
                                        const std::vector<std::string>& args = {"-M", "-qa"}) {
        testsupport::Simulator sim(
            testsupport::defaultSimulatorOptions(scenario(diskCount, sepCount, arrays)));
        // When the simulator does not start, the failure is recorded and a default-constructed
        // ProcessResult is returned, so vezer is never run and the caller's own checks fail as
        // well.
        EXPECT_TRUE(sim.ready()) << sim.startError();
        if (!sim.ready()) return {};
        return sim.runVezer(args);
    }

    testsupport::TempDir scenarioDir_;
};

// The member lines of the verbose array view: "Disk  Used     Offset  State" rows, one per member.
std::size_t memberLines(const std::string& report) {
    std::size_t lines = 0;
    // The search starts at the first member-table rule; the pattern has 8 leading blanks and so
    // matches inside the 20-blank rule line. With no rule in the report, start is npos, the loop
    // never runs and the count is 0.
    std::size_t start = report.find("        ----  -------  ------- ---------------\n");
    // Each step takes the text after the current newline up to the next one (on the first step,
    // the rest of the rule line), through to the end of the report, so member rows of later array
    // blocks count too.
    for (std::size_t at = start; at != std::string::npos; at = report.find('\n', at + 1)) {
        const std::string line = report.substr(at + 1, report.find('\n', at + 1) - at - 1);
        // A member row has 20 blanks and then the disk number at index 20, as in "
        // 1     972.8GB ..."; the rule line has dashes there and the block's other lines start
        // with fewer blanks.
        if (line.size() > 21 && line.compare(0, 20, std::string(20, ' ')) == 0 && std::isdigit(line[20]))
            ++lines;
    }
    return lines;
}

// The whole output is compared byte for byte: sixteen disk rows rather than seventeen records,
// five SEP rows and both arrays, with exit status 0.
TEST_F(CapacityTest, SixteenPortControllerWithFiveEnclosuresIsReportedWhole) {
    const json arrays = json::array({array(1, "RAID5", 1, 3, {1, 2, 3}), array(2, "RAID1", 1, 2, {15, 16})});
    const auto result = queryAll(16, 5, arrays);
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ(kSixteenPortSystem, result.standardOutput);
}

// 64 disks are as many as the disk list takes: all of them and the array on the last ones are reported.
TEST_F(CapacityTest, SixtyFourDisksAreReportedWhole) {
    // Sixty-four disks and sixteen enclosures, both at their limits; rather than the full text,
    // the checks look for the last disk row, the last SEP row (number 15) and the row of array 7
    // on disks 63 and 64.
    const auto result = queryAll(64, 16, json::array({array(7, "RAID1", 1, 2, {63, 64})}));
    EXPECT_EQ(0, result.exitStatus);
    const std::string& out = result.standardOutput;
    EXPECT_NE(std::string::npos, out.find("\n64   Online   Disk ")) << out;
    EXPECT_NE(std::string::npos, out.find("\n15  0x50079ceb9091d30f KXENC")) << out;
    EXPECT_NE(std::string::npos, out.find("\n 7    RAID1 ")) << out;
}

// A linear array over every disk of a fully populated controller: reported whole, deletable, and made
// again by the create command; a list of 65 disks is refused before anything reaches the driver.
TEST_F(CapacityTest, SixtyFourMemberLinearArray) {
    // One simulator serves the whole test, so the delete, create and refusals below all act on the
    // system it holds, which starts with a VOLUME array over disks 1..64 with firstCount 64.
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions(
        scenario(64, 1, json::array({array(1, "VOLUME", 64, 1, range(1, 64))}))));
    ASSERT_TRUE(sim.ready()) << sim.startError();

    auto verbose = sim.runVezer({"-M", "-q", "-a", "1", "-v"});
    EXPECT_EQ(0, verbose.exitStatus) << verbose.standardOutput;
    // Sixty-four member rows, and a row naming disk 64, show the verbose view was not cut short.
    EXPECT_EQ(64u, memberLines(verbose.standardOutput)) << verbose.standardOutput;
    EXPECT_NE(std::string::npos, verbose.standardOutput.find(std::string(20, ' ') + "64 "))
        << verbose.standardOutput;

    // After the delete the simulator's model must hold no logical devices.
    testsupport::expectVezer(sim, {"-D", "-na", "-a", "1"}, "", "\n\ndeleting array 1\n", 0);
    EXPECT_TRUE(testsupport::dumpModel(sim).at("logicalDevices").empty());

    // With every disk free again, -d * must make one array whose 64 elements cover all disks; it
    // is then queried verbosely for its 64 member rows and deleted again.
    testsupport::expectVezer(sim, {"-C", "-l", "-d", "*"}, "", "\n\ncreated successfully\n", 0);
    const auto created = testsupport::dumpModel(sim).at("logicalDevices");
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(64u, created[0].at("elements").size());
    verbose = sim.runVezer({"-M", "-qa", "-v"});
    EXPECT_EQ(0, verbose.exitStatus);
    EXPECT_EQ(64u, memberLines(verbose.standardOutput)) << verbose.standardOutput;
    testsupport::expectVezer(sim, {"-D", "-na", "-a", "1"}, "", "\n\ndeleting array 1\n", 0);

    // Sixty-five disk numbers, one more than the limit named in the refusal message.
    std::vector<std::string> sixtyFive{"-C", "-l", "-d"};
    for (int d = 1; d <= 65; ++d) sixtyFive.push_back(std::to_string(d));
    // The journal is cleared here so the checks at the end see only what the two refused commands
    // did.
    testsupport::clearJournal(sim);
    testsupport::expectVezer(sim, sixtyFive, "", "\n\ntoo many disks specified, at most 64\n", 1);
    // The same disk list for the transform command with -a 1 appended; it must give the disk-count
    // message although array 1 was deleted above.
    sixtyFive[0] = "-T";  // -T -l -d 1 ... 65 -a 1
    sixtyFive.insert(sixtyFive.end(), {"-a", "1"});
    testsupport::expectVezer(sim, sixtyFive, "", "\n\ntoo many disks specified, at most 64\n", 1);
    // Not even the size questions were asked.
    EXPECT_TRUE(testsupport::commandWrites(sim).empty());
    EXPECT_TRUE(testsupport::readRequests(sim, 4109).empty());
    EXPECT_TRUE(testsupport::readRequests(sim, 4108).empty());
}

// Each case is a full query on its own fresh system that passes one limit; the output must be just
// the two empty lines and the message naming that limit, with status 1, so no partial report is
// printed.
TEST_F(CapacityTest, MoreThanTheToolHoldsStopsWithWhatDidNotFit) {
    // In the third case arrays 1 and 2 fit (2 and 32 members) and array 3 with 70 elements is the
    // one named; in the fourth, range(3, 18) gives array 4 sixteen spares and no enclosures.
    const struct {
        const char* what;
        int disks;
        int seps;
        json arrays;
        const char* message;
    } cases[] = {
        {"65 disks", 65, 1, json::array({array(1, "RAID1", 1, 2, {1, 2})}),
         "configuration too large to report: more than 64 disks\n"},
        {"17 enclosures", 4, 17, json::array(),
         "configuration too large to report: more than 16 enclosures\n"},
        {"an array of 70 members after a whole one", 41, 1,
         json::array({array(1, "RAID1", 1, 2, {40, 41}), array(2, "RAID0", 32, 1, range(1, 32)),
                      twoExtentsEach(3, 35)}),
         "configuration too large to report: array 3 has more than 64 members\n"},
        {"16 dedicated spares", 18, 0, json::array({array(4, "RAID1", 1, 2, {1, 2}, range(3, 18))}),
         "configuration too large to report: array 4 has more than 15 dedicated spares\n"},
    };
    for (const auto& c : cases) {
        const auto result = queryAll(c.disks, c.seps, c.arrays);
        EXPECT_EQ(1, result.exitStatus) << c.what;
        EXPECT_EQ(std::string("\n\n") + c.message, result.standardOutput) << c.what;
    }
}

// A command that changes the configuration refuses as well, before it asks or deletes.
TEST_F(CapacityTest, DeleteOnASystemLargerThanTheToolHoldsRefuses) {
    // A delete with -na on 65 disks must print the disk-count message instead of a deleting line,
    // and exit with status 1.
    const auto result =
        queryAll(65, 1, json::array({array(1, "RAID1", 1, 2, {1, 2})}), {"-D", "-na", "-a", "1"});
    EXPECT_EQ(1, result.exitStatus);
    EXPECT_EQ("\n\nconfiguration too large to report: more than 64 disks\n", result.standardOutput);
}

// The array commands used to go on with the part of the system that fitted (and create, copy, transform
// or split from it); they refuse the same way.
TEST_F(CapacityTest, ArrayCommandsOnASystemLargerThanTheToolHoldsRefuse) {
    // Create, transform, -S and -CC, each run by queryAll on a fresh 65-disk system, must all
    // print the disk-count message with status 1; words[0] labels which one failed.
    const std::vector<std::string> commands[] = {
        {"-C", "-r1", "-d", "3", "4"},
        {"-T", "-a", "1", "-r5", "-d", "1", "2", "3"},
        {"-S", "-a", "1", "--default"},
        {"-CC", "-a", "1", "-r1", "-d", "3", "4"},
    };
    for (const auto& words : commands) {
        const auto result = queryAll(65, 1, json::array({array(1, "RAID1", 1, 2, {1, 2})}), words);
        EXPECT_EQ(1, result.exitStatus) << words[0];
        EXPECT_EQ("\n\nconfiguration too large to report: more than 64 disks\n", result.standardOutput)
            << words[0];
    }
}

}  // namespace
