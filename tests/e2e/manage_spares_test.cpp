// Dedicated and global spares through the real vezer against rorudo-sim: the exact output and exit
// status, the spare requests' bytes in the simulator's journal, and the change in the next query.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/model_dump.h"
#include "support/simulator.h"
#include "support/simulator_test.h"

namespace {

using testsupport::commandWrites;
using testsupport::kManageArrayRequest;
using testsupport::kRequestHeader;
using testsupport::kSpareRequest;

constexpr std::uint64_t kDiskBase = 0x5000000000000000ull;   // disk n has id kDiskBase + n
constexpr std::uint64_t kArrayBase = 0x4c00000000000000ull;  // array n has id kArrayBase + n

class ManageSpares : public testsupport::SimulatorTest {
  protected:
    ManageSpares() : SimulatorTest(testsupport::testScenario("devices.json")) {}

    // Runs vezer -M with args and checks its output (after the entry point's two empty lines) and status.
    void expectManage(const std::vector<std::string>& args, const std::string& output, int exitStatus) {
        std::vector<std::string> words{"-M"};
        words.insert(words.end(), args.begin(), args.end());
        expectRun(words, "", "\n\n" + output, exitStatus);
    }

    std::string dedicatedSpareLine(int array) {
        const auto result = sim_.runVezer({"-M", "-q", "-v", "-a", std::to_string(array)});
        const auto at = result.standardOutput.find("Dedicated Spare:");
        if (at == std::string::npos) return "";
        return result.standardOutput.substr(at, result.standardOutput.find('\n', at) - at);
    }

    // The global spare column ("Y" or "-") of disk `disk` in the query-all disk list.
    std::string globalSpareMark(int disk) {
        std::istringstream lines(sim_.runVezer({"-M", "-qa"}).standardOutput);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::vector<std::string> columns;
            for (std::string word; words >> word;) columns.push_back(word);
            // Number, state, type, port type, speed, size, largest free, free, then the mark.
            if (columns.size() > 8 && columns[0] == std::to_string(disk) &&
                columns[4].find("Gb/sec") != std::string::npos)
                return columns[8];
        }
        return "?";
    }
};

TEST_F(ManageSpares, AddAndRemoveDedicatedSpare) {
    expectManage({"-as", "-a", "2", "-d", "5"}, "assigning disk 5 as spare for array 2\n", 0);
    auto writes = commandWrites(sim_, 7);
    ASSERT_EQ(1u, writes.size());
    const auto& add = writes[0];
    EXPECT_EQ(1536u, add.data.size());
    EXPECT_FIELD(add, kRequestHeader.callerWord, 1u);
    EXPECT_FIELD(add, kSpareRequest.operation, 31906u);
    EXPECT_FIELD(add, kSpareRequest.arrayId, kArrayBase + 2);
    EXPECT_FIELD(add, kSpareRequest.arrayDevice, 2u);
    EXPECT_FIELD(add, kSpareRequest.arrayRoute, 1u);
    EXPECT_FIELD(add, kSpareRequest.diskCount, 1u);
    EXPECT_FIELD(add, kSpareRequest.disks.id(0), kDiskBase + 5);
    EXPECT_FIELD(add, kSpareRequest.disks.device(0), 5u);
    EXPECT_FIELD(add, kSpareRequest.disks.route(0), 0u);
    EXPECT_EQ("Dedicated Spare:  10 11 12 5  ", dedicatedSpareLine(2));

    clearJournal();
    expectManage({"-rs", "-a", "2", "-d", "5", "11"}, "", 0);
    writes = commandWrites(sim_, 7);
    ASSERT_EQ(2u, writes.size());  // one request per disk
    EXPECT_FIELD(writes[0], kSpareRequest.operation, 31907u);
    EXPECT_FIELD(writes[0], kSpareRequest.disks.id(0), kDiskBase + 5);
    EXPECT_FIELD(writes[1], kSpareRequest.disks.id(0), kDiskBase + 11);
    EXPECT_EQ("Dedicated Spare:  10 12 ", dedicatedSpareLine(2));
}

TEST_F(ManageSpares, AddSeveralDisksInOneRequest) {
    expectManage({"-as", "-a", "1", "-d", "5", "10"},
                 "assigning disk 5 as spare for array 1\nassigning disk 10 as spare for array 1\n", 0);
    const auto writes = commandWrites(sim_, 7);
    ASSERT_EQ(1u, writes.size());
    EXPECT_FIELD(writes[0], kSpareRequest.diskCount, 2u);
    EXPECT_FIELD(writes[0], kSpareRequest.disks.id(0), kDiskBase + 5);
    EXPECT_FIELD(writes[0], kSpareRequest.disks.id(1), kDiskBase + 10);
    EXPECT_EQ("Dedicated Spare:  5  10 ", dedicatedSpareLine(1));
}

// Disk 4 has 96% of a member disk's sectors, more than the 900,000,000 that array 1 uses on each member:
// it can hold a member, so it is a spare of that array.
TEST_F(ManageSpares, SpareMeasuredAgainstTheExtentTheArrayUses) {
    expectManage({"-as", "-a", "1", "-d", "4"}, "assigning disk 4 as spare for array 1\n", 0);
    EXPECT_EQ("Dedicated Spare:  4  ", dedicatedSpareLine(1));
}

TEST_F(ManageSpares, GlobalSpares) {
    EXPECT_EQ("-", globalSpareMark(4));
    expectManage({"-ags", "-d", "4"}, "disk 4 added as global spare\n", 0);
    auto writes = commandWrites(sim_, 7);
    ASSERT_EQ(1u, writes.size());
    EXPECT_FIELD(writes[0], kSpareRequest.operation, 31908u);
    // No array reference.
    EXPECT_FIELD(writes[0], kSpareRequest.arrayId, 0u);
    EXPECT_FIELD(writes[0], kSpareRequest.arrayDevice, 0u);
    EXPECT_FIELD(writes[0], kSpareRequest.arrayRoute, 0u);
    EXPECT_FIELD(writes[0], kSpareRequest.diskCount, 1u);
    EXPECT_FIELD(writes[0], kSpareRequest.disks.id(0), kDiskBase + 4);
    // Array 6 is critical: the driver takes the new global spare at once and rebuilds onto it.
    EXPECT_EQ("-", globalSpareMark(4));
    EXPECT_NE(std::string::npos, sim_.runVezer({"-M", "-q", "-a", "6"}).standardOutput.find("RESTORE"));

    // Disk 5 backs array 6's other member, so that array does not take it.
    expectManage({"-ags", "-d", "5"}, "disk 5 added as global spare\n", 0);
    EXPECT_EQ("Y", globalSpareMark(5));
    expectManage({"-ags", "-d", "5"}, "disk 5 is already a global spare\n", 0);

    clearJournal();
    expectManage({"-rgs", "-d", "5"}, "disk 5 removed as global spare\n", 0);
    writes = commandWrites(sim_, 7);
    ASSERT_EQ(1u, writes.size());
    EXPECT_FIELD(writes[0], kSpareRequest.operation, 31909u);
    EXPECT_EQ("-", globalSpareMark(5));
}

TEST_F(ManageSpares, RemoveAllSpares) {
    expectManage({"-ras", "-a", "2"}, "all spares for array 2 removed\n", 0);
    const auto writes = commandWrites(sim_, 7);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(1024u, writes[0].data.size());
    EXPECT_FIELD(writes[0], kManageArrayRequest.operation, 31917u);
    EXPECT_FIELD(writes[0], kManageArrayRequest.arrayId, kArrayBase + 2);
    EXPECT_FIELD(writes[0], kManageArrayRequest.argument, 0u);
    EXPECT_EQ("Dedicated Spare:  <none>", dedicatedSpareLine(2));
}

// Every refusal of the checks: its message, its exit status, and no request.
TEST_F(ManageSpares, Refusals) {
    static const struct {
        std::vector<std::string> args;
        const char* output;
        int exitStatus;
    } cases[] = {
        {{"-as", "-d", "5"}, "no array specified\n", 1},
        {{"-as", "-a", "2"}, "no disks specfied\n", 1},
        {{"-as", "-a", "3", "-d", "5"},
         "can't assign spare, array 3 is not a redundant type\nUnable to assign spare to array 3!\n",
         1},
        {{"-as", "-a", "8", "-d", "5"}, "can't find array 8\nUnable to assign spare to array 8!\n", 1},
        {{"-as", "-a", "2", "-d", "4", "5"},
         "Maximum dedicated spares per array of 4 exceeded.\nUnable to assign spare to array 2!\n",
         1},
        {{"-as", "-a", "2", "-d", "8"},
         "disk 8 is already part of array 2\nUnable to assign spare to array 2!\n",
         1},
        {{"-as", "-a", "2", "-d", "10"},
         "disk 10 is already a spare for array 2\nUnable to assign spare to array 2!\n",
         1},
        {{"-as", "-a", "2", "-d", "6"},
         "Unable to access a locked disk. Disk 6. \ndisk 6 not present or valid\nUnable to assign spare to "
         "array 2!\n",
         1},
        {{"-as", "-a", "2", "-d", "15"},
         "Uninitialized disk or disk with unknown state found,\n\t Legacy Online, Disk 15.\ndisk 15 not "
         "present or "
         "valid\nUnable to assign spare to array 2!\n",
         1},
        {{"-rs", "-a", "2"}, "no disks specfied\n", 1},
        {{"-rs", "-a", "8", "-d", "10"}, "can't find array 8\n", 1},
        {{"-rs", "-a", "5", "-d", "10"}, "can't remove spare while CHECK task is active\n", 1},
        {{"-rs", "-a", "2", "-d", "5"}, "disk 5 is not a spare for array 2\n", 0},
        {{"-rs", "-a", "2", "-d", "7"},
         "Failed disk because of SMART errors. Disk 7. \ndisk 7 not present or valid\n",
         1},
        {{"-ras"}, "no array specified\n", 1},
        {{"-ras", "-a", "8"}, "can't find array 8\n", 1},
        {{"-ras", "-a", "5"}, "can't remove spares while CHECK task is active\n", 1},
        {{"-ags"}, "no disks specfied\n", 1},
        {{"-ags", "-a", "1", "-d", "5"}, "unnecessary array argument, ignoring\n", 1},
        {{"-ags", "-d", "7"},
         "Failed disk because of SMART errors. Disk 7. \ndisk 7 not present or valid\n",
         1},
        {{"-rgs", "-d", "6"}, "Unable to access a locked disk. Disk 6. \ndisk 6 not present or valid\n", 1},
        {{"-rgs", "-d", "5"}, "disk 5 is not assigned as a global spare\n", 0},
    };
    for (const auto& c : cases) {
        expectManage(c.args, c.output, c.exitStatus);
        EXPECT_TRUE(commandWrites(sim_, 7).empty()) << c.output;
    }
}

// A refused array does not refuse the arrays after it: each is judged on its own checks.
TEST_F(ManageSpares, RefusalDoesNotCarryOverToTheNextArray) {
    expectManage({"-as", "-a", "3", "2", "-d", "5"},
                 "can't assign spare, array 3 is not a redundant type\nUnable to assign spare to array 3!\n"
                 "assigning disk 5 as spare for array 2\n",
                 1);
    const auto writes = commandWrites(sim_, 7);
    ASSERT_EQ(1u, writes.size());
    EXPECT_FIELD(writes[0], kSpareRequest.arrayId, kArrayBase + 2);
}

// What the driver refuses reaches the user as the operation's failure message and exit status 1.
TEST_F(ManageSpares, DriverRefusals) {
    static const struct {
        std::vector<std::string> setup;  // run first, expected to succeed
        std::vector<std::string> args;
        const char* status;
        const char* output;
    } cases[] = {
        {{},
         {"-as", "-a", "2", "-d", "5"},
         "75",
         "assigning disk 5 as spare for array 2\nThe command failed because a drive is displaying SMART "
         "errors\n"},
        {{},
         {"-as", "-a", "2", "-d", "5"},
         "40",
         "assigning disk 5 as spare for array 2\nError assigning spare.\n"},
        {{}, {"-rs", "-a", "2", "-d", "10"}, "40", "error removing spare\n"},
        {{}, {"-ras", "-a", "2", "1"}, "40", "error removing spares\nall spares for array 1 removed\n"},
        {{}, {"-ags", "-d", "5"}, "75", "The command failed because a drive is displaying SMART errors\n"},
        {{}, {"-ags", "-d", "5"}, "45", "error adding global spare\n"},
        {{"-ags", "-d", "5"}, {"-rgs", "-d", "5"}, "40", "error removing global spare\n"},
    };
    for (const auto& c : cases) {
        if (!c.setup.empty()) {
            std::vector<std::string> words{"-M"};
            words.insert(words.end(), c.setup.begin(), c.setup.end());
            ASSERT_EQ(0, sim_.runVezer(words).exitStatus);
        }
        ctl({"inject", "--command", "7", "--status", c.status});
        expectManage(c.args, c.output, 1);
        ctl({"inject", "--command", "7", "--status", "1", "--count", "0"});
    }
}

// A generation that stays stale is tried three times, each on a fresh configuration, then reported.
TEST_F(ManageSpares, StaleGenerationThreeTimes) {
    ctl({"stale", "--count", "3"});
    expectManage({"-ags", "-d", "5"}, "error adding global spare\n", 1);
    auto writes = commandWrites(sim_, 7);
    ASSERT_EQ(3u, writes.size());
    EXPECT_EQ("-", globalSpareMark(5));

    clearJournal();
    ctl({"stale", "--count", "2"});
    expectManage({"-ags", "-d", "5"}, "disk 5 added as global spare\n", 0);
    writes = commandWrites(sim_, 7);
    ASSERT_EQ(3u, writes.size());
    EXPECT_EQ("Y", globalSpareMark(5));
}

}  // namespace
