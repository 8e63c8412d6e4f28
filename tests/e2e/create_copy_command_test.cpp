// The create-copy command end to end: the real vezer against rorudo-sim, checked in its output and exit
// status, the create and copy requests the simulated driver received, the copy task while the simulator's
// clock moves it, and the linked arrays it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request_journal.h"
#include "support/simulator.h"

namespace {

constexpr std::uint64_t kTestDiskId = 0x5000000000000000ull;  // create_disks.json: disk n is this + n

// Array 1: RAID1 of disks 1 and 2, 954 MiB; array 2: RAID1 of 5 and 6 still initialising.
class CreateCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.ready()) << sim_.startError();
        for (const auto& words :
             std::vector<std::vector<std::string>>{{"-C", "-r1", "-d", "1", "2", "-ns", "-s", "1000"},
                                                   {"-C", "-r1", "-d", "5", "6", "-s", "1000"}}) {
            const auto result = sim_.runVezer(words);
            ASSERT_EQ(0, result.exitStatus) << result.standardOutput;
        }
        ASSERT_EQ(0, sim_.ctl({"journal", "--clear"}).exitStatus);
    }
    std::string row(int n) {
        const std::string out = sim_.runVezer({"-M", "-qa"}).standardOutput;
        const std::size_t at = out.rfind("\n " + std::to_string(n) + " ");
        return at == std::string::npos ? "" : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
    }

    testsupport::Simulator sim_{testsupport::defaultSimulatorOptions(journal::scenario("create_disks.json"))};
};

TEST_F(CreateCopy, Raid1OntoNewDisks) {
    const std::uint64_t sourceId = journal::dump(sim_).at("logicalDevices")[0].at("id").get<std::uint64_t>();
    const auto result =
        sim_.runVezer({"-CC", "-a", "1", "-r1", "-d", "3", "4", "-p", "10", "-ul", "-n", "A,copy"});
    EXPECT_EQ("\n\ndestination array created successfully\ncopy started\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);

    const auto creates = journal::requests(sim_, 2);
    ASSERT_EQ(1u, creates.size());
    const journal::Request& c = creates[0];
    EXPECT_EQ(7158u, c.u32(32));
    EXPECT_EQ(0x9000u, c.u32(48));
    EXPECT_EQ(954u, c.u64(52));  // the source's size
    EXPECT_EQ(1u, c.u32(84));
    EXPECT_EQ("A,copy", c.text(88, 32));
    EXPECT_EQ(kTestDiskId + 3, c.u64(184));
    EXPECT_EQ(kTestDiskId + 4, c.u64(200));
    const std::uint64_t destinationId = c.u64(60);

    const auto copies = journal::requests(sim_, 35);
    ASSERT_EQ(1u, copies.size());
    const journal::Request& copy = copies[0];
    EXPECT_EQ(1024u, copy.data.size());
    EXPECT_EQ(0u, copy.u32(16));
    EXPECT_EQ(sourceId, copy.u64(32));
    EXPECT_EQ(1u, copy.u16(40));
    EXPECT_EQ(destinationId, copy.u64(48));
    EXPECT_EQ(3u, copy.u16(56));
    EXPECT_EQ(1u, copy.u16(58));
    EXPECT_EQ(0u, copy.u64(64));
    EXPECT_EQ(0u, copy.u64(72));
    EXPECT_EQ(1u, copy.u32(80));
    EXPECT_EQ(1u, copy.u32(84));

    EXPECT_NE(std::string::npos, row(3).find("COPY         STARTED       00.00")) << row(3);
    ASSERT_EQ(0, sim_.ctl({"clock", "advance", "100"}).exitStatus);
    EXPECT_NE(std::string::npos, row(3).find("COPY         STARTED       50.00")) << row(3);
    ASSERT_EQ(0, sim_.ctl({"clock", "advance", "100"}).exitStatus);
    EXPECT_NE(std::string::npos, row(3).find("no task")) << row(3);

    const nlohmann::json devices = journal::dump(sim_).at("logicalDevices");
    ASSERT_EQ(3u, devices.size());
    EXPECT_EQ(destinationId, devices[2].at("id").get<std::uint64_t>());
    EXPECT_EQ(sourceId, devices[2].at("copySource").get<std::uint64_t>());
    EXPECT_EQ(destinationId, devices[0].at("copyDestination").get<std::uint64_t>());
    EXPECT_EQ(954u * 2048, devices[2].at("capacity").get<std::uint64_t>());
}

TEST_F(CreateCopy, RefusedCommandLines) {
    static const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"-x"}, "parse error <-x>\n"},
        {{"-a", "10"}, "invalid array number\n"},
        {{"-a", "x"}, "array number missing\n"},
        {{"-r1", "-d", "3", "4"}, "no array specified for create copy operation\n"},
        {{"-a", "5", "-r1", "-d", "3", "4"}, "array 5 not found\n"},
        {{"-a", "1", "-r5", "-d", "3", "4"},
         "must select at least 3 drives for a RAID5, kxadm -CC -? for help\n"},
        {{"-a", "1", "-r0", "-d", "3"}, "RAID0 requires at least two drives\n"},
        {{"-a", "1", "-r1"}, "no disks were selected, kxadm -CC -? for help\n"},
        {{"-a", "1", "-r1", "-d", "3", "4", "-n"}, "missing array name\n"},
        {{"-a", "1", "-r1", "-d", "3", "4", "-n", "a^b"}, "character ^ not allowed in name string\n"},
        {{"-a", "1", "-r1", "-d", "3", "4", "-p"}, "no priority argument\n"},
        {{"-a", "1", "-r1", "-d", "3", "4", "-pid"}, "no preferred id argument\n"},
        {{"-a", "1", "-r1", "-d", "3", "4", "-s", "0"}, "size cannot be 0 or negative\n"},
        {{"-a", "1", "-r1", "-d", "3", "13"}, "disk 13 not present.\ndisk 13 not present or valid\n"},
        {{"-a", "1", "-r1", "-d", "3", "4", "-s", "500"},
         "size specified 477MB is smaller than current size of 954MB, create copy not possible\n"},
        {{"-a", "2", "-r1", "-d", "3", "4"}, "can't copy while a task is active\n"},
        // The largest size is printed, and nothing is created: the command reports no success.
        {{"-a", "1", "-r1", "-d", "3", "4", "-ms"}, "Maximum Possible Size: 2147 MB\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "-CC");
        const auto result = sim_.runVezer(words);
        std::string line;
        for (const auto& word : words) line += word + " ";
        EXPECT_EQ("\n\n" + c.message, result.standardOutput) << line;
        EXPECT_EQ(1, result.exitStatus) << line;
    }
    EXPECT_TRUE(journal::requests(sim_, 2).empty());

    ASSERT_EQ(0, sim_.ctl({"inject", "--command", "2", "--status", "45"}).exitStatus);
    auto result = sim_.runVezer({"-CC", "-a", "1", "-r1", "-d", "3", "4"});
    EXPECT_EQ("\n\nerror creating array for copy, check arguments\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
    // The copy refused: the destination stays, the command fails.
    ASSERT_EQ(0, sim_.ctl({"inject", "--command", "35", "--status", "40"}).exitStatus);
    result = sim_.runVezer({"-CC", "-a", "1", "-r1", "-d", "3", "4"});
    EXPECT_EQ("\n\ndestination array created successfully\nerror starting copy operation\n",
              result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
    EXPECT_EQ(3u, journal::dump(sim_).at("logicalDevices").size());
}

}  // namespace
