// The transform command end to end: the real vezer against rorudo-sim, checked in its output and exit
// status, the transform request the simulated driver received, the task while the simulator's clock moves
// it, and the configuration it leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

using testsupport::commandWrites;
using testsupport::JournalEntry;
using testsupport::kRequestHeader;
using testsupport::kTransformInfoRead;
using testsupport::kTransformRequest;

constexpr std::uint64_t kDefaultDiskId = 5764824127494832896ull;  // default scenario: disk n is this + n
constexpr std::uint64_t kArrayId = 0x4c3eed1ba6990000ull;         // default scenario: array n is this + n
constexpr std::uint64_t kTestDiskId = 0x5000000000000000ull;      // create_disks.json

class Transform : public ::testing::Test {
  protected:
    // Each test calls this first. Freezing the clock means a started task only moves on an
    // explicit "clock advance", so every percentage a test reads is fixed.
    void start(const std::string& scenario = "") {
        sim_ = std::make_unique<testsupport::Simulator>(testsupport::defaultSimulatorOptions(scenario));
        ASSERT_TRUE(sim_->ready()) << sim_->startError();
        ctl({"clock", "freeze"});
    }
    // Runs a simulator control command, such as a clock step or a fault injection. A nonzero exit
    // fails the test and shows the command's standard error.
    void ctl(const std::vector<std::string>& words) {
        const auto result = sim_->ctl(words);
        ASSERT_EQ(0, result.exitStatus) << result.standardError;
    }
    testsupport::ProcessResult vezer(const std::vector<std::string>& words) { return sim_->runVezer(words); }
    // The array list row of array number n.
    std::string row(int n) {
        // Takes the last line that starts with the array number right-aligned in two columns. For
        // n = 2 it looks for "\n 2 ", and for n = 10 it looks for "\n10 ". The array list comes
        // after the tool's other tables, so rfind passes over an earlier line that starts the same
        // way.
        const std::string out = vezer({"-M", "-qa"}).standardOutput;
        const std::string start = "\n" + std::string(n < 10 ? " " : "") + std::to_string(n) + " ";
        const std::size_t at = out.rfind(start);
        // With no such row the result is empty, so the caller's find fails and the streamed row
        // shows as empty.
        if (at == std::string::npos) return "";
        // Starts after the newline and stops before the next one. If the row is the last line,
        // find gives npos and substr keeps the rest of the output.
        return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
    }

    // Created by start, so a test that skips start has no simulator.
    std::unique_ptr<testsupport::Simulator> sim_;
};

// Array 2 goes from RAID1 to RAID5 over disks 4, 5 and 11, where 11 is added, at priority 9.
TEST_F(Transform, Raid1ToRaid5WithAnAddedDisk) {
    start();
    auto result = vezer({"-T", "-a", "2", "-r5", "-d", "4", "5", "11", "-p", "9"});
    EXPECT_EQ("\n\ntransform started successfully\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);

    // The driver must receive exactly one command 8 write, the transform request, and it must be
    // 1536 bytes long.
    const auto sent = commandWrites(*sim_, 8);
    ASSERT_EQ(1u, sent.size());
    const JournalEntry& t = sent[0];
    EXPECT_EQ(1536u, t.length);
    EXPECT_FIELD(t, kRequestHeader.callerWord, 0u);
    EXPECT_FIELD(t, kTransformRequest.type, 7157u);
    EXPECT_FIELD(t, kTransformRequest.arrayId, kArrayId + 2);
    EXPECT_FIELD(t, kTransformRequest.device, 2u);
    EXPECT_FIELD(t, kTransformRequest.route, 1u);
    // All three disks form one leg three wide, with no spares.
    EXPECT_FIELD(t, kTransformRequest.memberCount, 3u);
    EXPECT_FIELD(t, kTransformRequest.spareCount, 0u);
    // The source's 468,000,000 sectors are 228,515.6 MiB: the same size rounds up, keeping the tail.
    EXPECT_FIELD(t, kTransformRequest.size, 228516u);
    EXPECT_FIELD(t, kTransformRequest.legs, 1u);
    EXPECT_FIELD(t, kTransformRequest.width, 3u);
    // "-p 9" is sent as 20. Raid0ToRaid10 gives no -p, and there the field is 0.
    EXPECT_FIELD(t, kTransformRequest.priority, 20u);
    const int members[] = {4, 5, 11};
    // Member ids are sent in command-line order, each being the default disk id plus the disk
    // number.
    for (int i = 0; i < 3; ++i) EXPECT_FIELD(t, kTransformRequest.members.id(i), kDefaultDiskId + members[i]);
    // Before the transform, the tool sends one command 4108 read carrying the same type and array
    // id.
    const auto info = testsupport::readRequests(*sim_, 4108);
    ASSERT_EQ(1u, info.size());
    EXPECT_FIELD(info[0], kTransformInfoRead.type, 7157u);
    EXPECT_FIELD(info[0], kTransformInfoRead.arrayId, kArrayId + 2);
    EXPECT_FIELD(info[0], kTransformInfoRead.word68, 1u);

    // Right after the start, the row still shows the source level RAID1 and the array id kArrayId
    // + 2, at 00.00.
    EXPECT_NE(std::string::npos, row(2).find("RAID1          1 Yes NORMAL    239.6GB NO   0x4c3eed1ba6990002 "
                                             "TRANSFORM    STARTED       00.00"))
        << row(2);
    // 200 clock units bring the task to 50.00, so a second 200 finishes it. The other tests agree:
    // 100 units give 25.00.
    ctl({"clock", "advance", "200"});
    EXPECT_NE(std::string::npos, row(2).find("TRANSFORM    STARTED       50.00")) << row(2);
    ctl({"clock", "advance", "200"});
    // Once finished, the row takes the new level and the task column goes back to "no task".
    EXPECT_NE(std::string::npos, row(2).find("RAID5          1 Yes NORMAL    239.6GB NO")) << row(2);
    EXPECT_NE(std::string::npos, row(2).find("no task")) << row(2);

    // Array number n is entry n - 1 of logicalDevices.
    const nlohmann::json devices = testsupport::dumpModel(*sim_).at("logicalDevices");
    ASSERT_EQ(3u, devices.size());
    const nlohmann::json& array = devices[1];
    EXPECT_EQ("RAID5", array.at("level"));
    // Capacity is in 512-byte sectors, 2048 per MiB: 228,516 × 2048 = 468,000,768, which is not
    // below the source's 468,000,000.
    EXPECT_EQ(228516u * 2048, array.at("capacity").get<std::uint64_t>());
    ASSERT_EQ(3u, array.at("elements").size());
    // The added disk 11 comes last among the elements, as it did in the request.
    EXPECT_EQ(kDefaultDiskId + 11, array.at("elements")[2].at("diskId").get<std::uint64_t>());
}

// The host sees one disk per array also while a transform runs: the arrays after the transformed one keep
// their OS names (physical drive numbers) before, during and after it.
TEST_F(Transform, OtherArraysKeepTheirOsNames) {
    // Array 1, a RAID5 of disks 1 to 3, gains disk 11. The rows of arrays 2 and 3, with OS names 1
    // and 2, must match the text exactly in all three listings.
    start();
    const std::string head =
        "<ARRAY LIST>\n\n"
        "A    Type    OS Name   Sys  State     Size   Hide        Id             Task       Task State     % "
        "  "
        "CA Scan                Name\n"
        "-- -------- ---------- --- --------- ------- ---- ------------------ ------------ ------------- "
        "----- "
        "-- ---- -------------------------------\n";
    const std::string others =
        " 2    RAID1          1 Yes NORMAL    239.6GB NO   0x4c3eed1ba6990002 no task           ...       "
        "...  RW "
        "No             System Disk\n"
        " 3    RAID0          2 No  NORMAL    921.6GB NO   0x4c3eed1ba6990003 no task           ...       "
        "...   R "
        "No                 ...\n";
    // If the output has no "<ARRAY LIST>", find gives npos. Clamping it to the size yields an
    // empty string, so the comparison fails and shows the whole expected table.
    const auto arrayList = [&] {
        const std::string out = vezer({"-M", "-qa"}).standardOutput;
        return out.substr(std::min(out.size(), out.find("<ARRAY LIST>")));
    };
    EXPECT_EQ(
        head +
            " 1    RAID5          0 No  NORMAL      1.9TB NO   0x4c3eed1ba6990001 no task           ...      "
            " ...  RW Yes                Data\n" +
            others,
        arrayList());
    ASSERT_EQ("\n\ntransform started successfully\n",
              vezer({"-T", "-a", "1", "-r5", "-d", "1", "2", "3", "11"}).standardOutput);
    EXPECT_EQ(
        head +
            " 1    RAID5          0 No  NORMAL      1.9TB NO   0x4c3eed1ba6990001 TRANSFORM    STARTED      "
            " 00.00 RW Yes                Data\n" +
            others,
        arrayList());
    // After 400 units the transform is done. Array 1 now shows the id kArrayId + 4 but keeps OS
    // name 0, and the rows of arrays 2 and 3 are unchanged.
    ctl({"clock", "advance", "400"});
    EXPECT_EQ(
        head +
            " 1    RAID5          0 No  NORMAL      1.9TB NO   0x4c3eed1ba6990004 no task           ...      "
            " ...  RW Yes                Data\n" +
            others,
        arrayList());
}

TEST_F(Transform, Raid5GrownInSize) {
    start();
    // Disks 1-3 hold 1,953,525,168 sectors: 953,869 MiB each, two of them data.
    auto result = vezer({"-T", "-a", "1", "-r5", "-d", "1", "2", "3", "-ms"});
    // The size is shown in MB (10^6 bytes): 2 × 953,869 MiB = 1,907,738 MiB, which is 2,000,408.3
    // MB and prints as 2000408.
    EXPECT_EQ("\n\nMaximum Possible Size: 2000408 MB\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    result = vezer({"-T", "-a", "1", "-r5", "-d", "1", "2", "3", "-s", "1950000"});
    EXPECT_EQ("\n\ntransform started successfully\n", result.standardOutput);
    const auto sent = commandWrites(*sim_, 8);
    ASSERT_EQ(1u, sent.size());
    // -s is in MB and the request carries MiB rounded up: 1,950,000 MB is 1,859,664.9 MiB, sent as
    // 1859665.
    EXPECT_FIELD(sent[0], kTransformRequest.size, 1859665u);
    EXPECT_NE(std::string::npos, row(1).find("RAID5          0 No  NORMAL      1.9TB NO   0x4c3eed1ba6990001 "
                                             "TRANSFORM    STARTED       00.00"))
        << row(1);
    ctl({"clock", "advance", "100"});
    EXPECT_NE(std::string::npos, row(1).find("1.9TB NO   0x4c3eed1ba6990001 TRANSFORM    STARTED       25.00"))
        << row(1);
    ctl({"clock", "advance", "300"});
    // Array 1 is entry 0.
    const nlohmann::json array = testsupport::dumpModel(*sim_).at("logicalDevices")[0];
    EXPECT_EQ("RAID5", array.at("level"));
    EXPECT_EQ(1859665u * 2048, array.at("capacity").get<std::uint64_t>());
    EXPECT_NE(std::string::npos, row(1).find("RAID5 ")) << row(1);
    EXPECT_NE(std::string::npos, row(1).find("no task")) << row(1);
}

// The create_disks.json scenario: a 1000 MB RAID0 of disks 1 and 2 is built first and then
// transformed to RAID10 over disks 1 to 4.
TEST_F(Transform, Raid0ToRaid10) {
    start(testsupport::testScenario("create_disks.json"));
    ASSERT_EQ(0, vezer({"-C", "-r0", "-d", "1", "2", "-s", "1000"}).exitStatus);
    auto result = vezer({"-T", "-a", "1", "-r10", "-d", "1", "2", "3", "4"});
    EXPECT_EQ("\n\ntransform started successfully\n", result.standardOutput);
    const auto sent = commandWrites(*sim_, 8);
    ASSERT_EQ(1u, sent.size());
    // The type differs from the 7157 sent for the RAID5 transforms.
    EXPECT_FIELD(sent[0], kTransformRequest.type, 7158u);
    EXPECT_FIELD(sent[0], kTransformRequest.memberCount, 4u);
    // 1000 MB is 953.7 MiB, rounded up to 954, the same rounding as in Raid5GrownInSize.
    EXPECT_FIELD(sent[0], kTransformRequest.size, 954u);
    // Four disks are sent as two legs two wide. The finished model stores them as firstCount 2 and
    // secondCount 2.
    EXPECT_FIELD(sent[0], kTransformRequest.legs, 2u);
    EXPECT_FIELD(sent[0], kTransformRequest.width, 2u);
    EXPECT_FIELD(sent[0], kTransformRequest.priority, 0u);
    // Here disk n has the id kTestDiskId + n.
    for (int i = 0; i < 4; ++i) EXPECT_FIELD(sent[0], kTransformRequest.members.id(i), kTestDiskId + 1 + i);
    EXPECT_NE(std::string::npos, row(1).find("RAID0 ")) << row(1);
    EXPECT_NE(std::string::npos, row(1).find("TRANSFORM    STARTED       00.00")) << row(1);
    ctl({"clock", "advance", "100"});
    // Partway through, the row still shows RAID0 and the 954 MiB array as 1.0GB.
    EXPECT_NE(std::string::npos, row(1).find("RAID0          0 No  NORMAL      1.0GB NO ")) << row(1);
    EXPECT_NE(std::string::npos, row(1).find("TRANSFORM    STARTED       25.00")) << row(1);
    ctl({"clock", "advance", "300"});
    EXPECT_NE(std::string::npos, row(1).find("RAID10          0 No  NORMAL      1.0GB NO ")) << row(1);
    EXPECT_NE(std::string::npos, row(1).find("no task")) << row(1);
    const nlohmann::json array = testsupport::dumpModel(*sim_).at("logicalDevices")[0];
    EXPECT_EQ(2u, array.at("firstCount").get<std::uint32_t>());
    EXPECT_EQ(2u, array.at("secondCount").get<std::uint32_t>());
}

// RAID50 leaves out the disks beyond whole sub-members.
TEST_F(Transform, Raid50SendsWholeSubMembers) {
    start(testsupport::testScenario("create_disks.json"));
    ASSERT_EQ(0, vezer({"-C", "-r1", "-d", "1", "2", "-s", "1000", "-ns"}).exitStatus);
    // Seven disks with sub-members of 3 give two whole sub-members. Six disks are sent, and disk 7
    // is dropped.
    auto result = vezer({"-T", "-a", "1", "-r50", "-sub", "3", "-d", "1", "2", "3", "4", "5", "6", "7"});
    EXPECT_EQ("\n\ntransform started successfully\n", result.standardOutput);
    const auto sent = commandWrites(*sim_, 8);
    ASSERT_EQ(1u, sent.size());
    EXPECT_FIELD(sent[0], kTransformRequest.memberCount, 6u);
    EXPECT_FIELD(sent[0], kTransformRequest.legs, 2u);
    EXPECT_FIELD(sent[0], kTransformRequest.width, 3u);
    // The slot after the sixth member stays 0, so no seventh id is sent.
    EXPECT_FIELD(sent[0], kTransformRequest.members.id(6), 0u);
}

TEST_F(Transform, RefusedCommandLines) {
    start();
    // Each line is run with -T put in front. It must print the message after two blank lines and
    // exit with 1. One entry shows that "-p 0010" is refused even though 10 itself is an allowed
    // priority.
    static const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"-x"}, "parse error <-x>\n"},
        {{"-a"}, "array number missing\n"},
        {{"-a", "0"}, "array 0 not found\n"},
        {{"-a", "9"}, "array 9 not found\n"},
        {{"-a", "10"}, "invalid array number\n"},
        {{"-a", "1", "-a", "2"}, "duplicate argument <-a>\n"},
        {{"-a", "1", "-d"}, "missing disk list\n"},
        {{"-a", "1", "-d", "1", "100"}, "disk number, bad argument <100>\n"},
        {{"-a", "1", "-d", "1", "1"}, "duplicate disk 1\n"},
        {{"-a", "1", "-d", "1", "12"}, "disk 12 not found\n"},
        {{"-a", "1", "-r5", "-r6"}, "multiple raid levels specified\n"},
        {{"-a", "1", "-d", "1", "2", "3"}, "error, no RAID type specified\n"},
        {{"-a", "1", "-r5"}, "no disks were selected, kxadm -T -? for help\n"},
        {{"-a", "1", "-r5", "-d", "1", "2"}, "RAID5 requires at least 3 disks\n"},
        {{"-a", "1", "-r0", "-d", "1"}, "RAID0 requires at least two drives\n"},
        {{"-a", "1", "-r1", "-d", "1", "2", "-sub", "2"}, "--sub-member option not available for RAID1\n"},
        {{"-a", "1", "-r60", "-d", "1", "2", "3", "4", "5", "6", "7"}, "RAID60 requires at least 8 disks\n"},
        {{"-a", "1", "-r5", "-d", "1", "2", "3", "-s"}, "missing size argument\n"},
        {{"-a", "1", "-r5", "-d", "1", "2", "3", "-s", "0"}, "size cannot be 0 or negative\n"},
        {{"-a", "1", "-r5", "-d", "1", "2", "3", "-s", "12345678901"},
         "array size, bad argument <12345678901>\n"},
        {{"-a", "1", "-r5", "-d", "1", "2", "3", "-p"}, "no priority specified\n"},
        {{"-a", "1", "-r5", "-d", "1", "2", "3", "-p", "0010"}, "task priority, bad argument <0010>\n"},
        {{"-a", "1", "-r5", "-d", "1", "2", "3", "-p", "11"},
         "Priority must be between 1 and 10, with 10 being the highest\n"},
        {{"-r5", "-d", "1", "2", "3"}, "no valid array selected\n"},
        {{"-a", "1", "-r5", "-d", "1", "2", "10"},
         "Uninitialized disk or disk with unknown state found,\n\t Promise Online, Disk 10.\n"},
        {{"-a", "1", "-r5", "-d", "1", "2", "3", "-ms", "-ss"},
         "--same-size and --max-size not allowed at the same time\n"},
        {{"-a", "1", "-r5", "-d", "1", "2", "3", "-s", "9999999"},
         "size entered is larger than maximum possible size of 2000408\n"},
        // The wanted size does not fit: a failure, whatever --max-size would print.
        {{"-a", "1", "-r5", "-d", "1", "2", "3", "-s", "9999999", "-ms"},
         "No transform is possible due to insufficient space left on the selected drive(s).\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "-T");
        const auto result = vezer(words);
        std::string line;
        // The command line is rebuilt as text so a failing case names itself.
        for (const auto& word : words) line += word + " ";
        EXPECT_EQ("\n\n" + c.message, result.standardOutput) << line;
        EXPECT_EQ(1, result.exitStatus) << line;
    }
    // None of the refused lines may reach the driver with a transform request.
    EXPECT_TRUE(commandWrites(*sim_, 8).empty());

    // A second transform while the first runs.
    ASSERT_EQ(0, vezer({"-T", "-a", "2", "-r5", "-d", "4", "5", "11"}).exitStatus);
    // The clock is frozen, so the first transform stays STARTED and is still active when the
    // second one is tried.
    const auto result = vezer({"-T", "-a", "2", "-r1", "-d", "4", "5"});
    EXPECT_EQ("\n\ncan't transform while TRANSFORM task is active\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
}

// Each case makes the simulated driver answer one command with a status. 4108 is the information
// read that comes before the request, and 8 is the transform request itself. The check is that the
// tool prints its own message and exits with 1.
TEST_F(Transform, DriverStatuses) {
    start();
    static const struct {
        const char* code;
        const char* status;
        const char* message;
    } cases[] = {
        {"4108", "75", "The command failed because one of the drives is displaying SMART errors\n"},
        {"4108", "40", "error determining maximum possible size, check arguments\n"},
        {"8", "45", "error transforming array, check arguments\n"},
    };
    for (const auto& c : cases) {
        ctl({"inject", "--command", c.code, "--status", c.status});
        const auto result = vezer({"-T", "-a", "2", "-r5", "-d", "4", "5", "11"});
        EXPECT_EQ(std::string("\n\n") + c.message, result.standardOutput) << c.code << " " << c.status;
        EXPECT_EQ(1, result.exitStatus) << c.code << " " << c.status;
    }
    // After every failed attempt the model still holds the three logical devices the scenario
    // started with.
    EXPECT_EQ(3u, testsupport::dumpModel(*sim_).at("logicalDevices").size());
}

}  // namespace
