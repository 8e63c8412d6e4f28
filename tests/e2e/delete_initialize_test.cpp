// Deleting arrays and initialising disks through the real vezer against rorudo-sim: the questions and
// their answers, the refusals, the request bytes in the simulator's journal and the change in the next
// query.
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
using testsupport::kDeleteRequest;
using testsupport::kInitializeRequest;
using testsupport::kRequestHeader;

constexpr std::uint64_t kDiskBase = 0x5000000000000000ull;   // disk n has id kDiskBase + n
constexpr std::uint64_t kArrayBase = 0x4c00000000000000ull;  // array n has id kArrayBase + n

const std::string kAsk1 = "\n\n\n\nDelete Array 1, are you sure?(YES,NO):  ";

class DeleteAndInitialize : public testsupport::SimulatorTest {
  protected:
    DeleteAndInitialize() : SimulatorTest(testsupport::testScenario("devices.json")) {}

    // The columns of a line of the query-all report whose first word is `first` and whose line has
    // `marker` in it (to tell disk lines from array lines); empty when there is none.
    std::vector<std::string> queryLine(const std::string& first, const std::string& marker) {
        std::istringstream lines(sim_.runVezer({"-M", "-qa"}).standardOutput);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::vector<std::string> columns;
            for (std::string word; words >> word;) columns.push_back(word);
            if (!columns.empty() && columns[0] == first && line.find(marker) != std::string::npos)
                return columns;
        }
        return {};
    }
    std::string diskFreeSpace(int disk) {
        const auto columns = queryLine(std::to_string(disk), "Gb/sec");
        return columns.size() > 7 ? columns[7] : "";
    }
    std::string diskType(int disk) {
        const auto columns = queryLine(std::to_string(disk), "Gb/sec");
        return columns.size() > 2 ? columns[2] : "";
    }
    bool arrayListed(int array) { return !queryLine(std::to_string(array), "0x4c").empty(); }
};

TEST_F(DeleteAndInitialize, DeleteOneArray) {
    EXPECT_EQ("78.6GB", diskFreeSpace(1));
    expectRun({"-D", "-a", "1"}, "yes\n", kAsk1 + "deleting array 1\n", 0);
    const auto writes = commandWrites(sim_, 3);
    ASSERT_EQ(1u, writes.size());
    const auto& request = writes[0];
    EXPECT_EQ(1536u, request.data.size());
    EXPECT_FIELD(request, kRequestHeader.callerWord, 1u);
    EXPECT_FIELD(request, kDeleteRequest.zero32, 0u);
    EXPECT_FIELD(request, kDeleteRequest.arrayCount, 1u);
    EXPECT_FIELD(request, kDeleteRequest.arrays.id(0), kArrayBase + 1);
    EXPECT_FIELD(request, kDeleteRequest.arrays.device(0), 1u);
    EXPECT_FIELD(request, kDeleteRequest.arrays.route(0), 1u);
    EXPECT_FALSE(arrayListed(1));
    EXPECT_EQ("539.4GB", diskFreeSpace(1));  // the member's extent is free again
}

TEST_F(DeleteAndInitialize, DeleteSeveralArrays) {
    expectRun({"-D", "-a", "1", "7"}, "YES\nyes\n",
              kAsk1 + "deleting array 1\n\nDelete Array 7, are you sure?(YES,NO):  deleting array 7\n", 0);
    EXPECT_EQ(2u, commandWrites(sim_, 3).size());
    EXPECT_FALSE(arrayListed(1));
    EXPECT_FALSE(arrayListed(7));
    EXPECT_TRUE(arrayListed(2));

    clearJournal();
    expectRun({"-D", "-na", "-a", "5", "-a", "2"}, "", "\n\ndeleting array 2\n", 0);  // the last list counts
    EXPECT_TRUE(arrayListed(5));
    EXPECT_FALSE(arrayListed(2));
}

// Only "yes" and "YES", with nothing but the line end, delete. A long line is one answer, however long.
TEST_F(DeleteAndInitialize, AnswersThatKeepTheArray) {
    const std::string kept = kAsk1 + "\nArray 1 not deleted. \n";
    const std::string longLine = std::string(79, 'n') + "yes\n";
    for (const std::string& answer :
         std::vector<std::string>{"no\n", "\n", "Yes\n", "y\n", "yes \n", "yesX",
                                  "yes" + std::string(200, 'x') + "\n", std::string()}) {
        expectRun({"-D", "-a", "1"}, answer, kept, 1);  // what was asked for was not done
    }
    // The tail of a long line does not answer the next question; end of input answers no.
    expectRun(
        {"-D", "-a", "1", "7"}, longLine,
        kAsk1 +
            "\nArray 1 not deleted. \n\nDelete Array 7, are you sure?(YES,NO):  \nArray 7 not deleted. \n",
        1);
    EXPECT_TRUE(commandWrites(sim_, 3).empty());
    EXPECT_TRUE(arrayListed(1));
    EXPECT_TRUE(arrayListed(7));
}

TEST_F(DeleteAndInitialize, DeleteRefusals) {
    const std::string help = sim_.runVezer({"-D", "-?"}).standardOutput.substr(2);
    static const struct {
        std::vector<std::string> args;
        std::string output;
        int exitStatus;
    } cases[] = {
        {{"-D", "-a", "1", "x"}, "No array argument specified.\n\n" + help, 1},
        {{"-D", "-a", "123"}, "no arrays specified\n", 1},
        {{"-D", "-a"}, "-a or --array missing array list\n", 1},
        {{"-D", "-na"}, "missing array argument\n", 1},
        {{"-D", "-a", "8", "--no-ask"}, "can't find array 8\n", 1},
        {{"-D", "-a", "6", "-na"},
         "skipping array 6, can't delete a system array\ntry unmounting any file systems or use BIOS\n",
         1},
        {{"-D", "--array", "3", "-na"},
         "array 3 is locked by an application and cannot be deleted\ntry unmounting any file systems or use "
         "BIOS\n",
         1},
    };
    for (const auto& c : cases) expectRun(c.args, "yes\n", "\n\n" + c.output, c.exitStatus);
    EXPECT_TRUE(commandWrites(sim_, 3).empty());
}

// A legacy array's disk gets fresh metadata first, which takes the legacy array with it; the delete that
// follows no longer finds the array (nothing is sent), and the array counts as deleted.
TEST_F(DeleteAndInitialize, DeleteLegacyArray) {
    expectRun({"-D", "-a", "4", "-na"}, "", "\n\ndeleting array 4\n", 0);
    const auto writes = commandWrites(sim_);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(4u, writes[0].command());
    EXPECT_FIELD(writes[0], kInitializeRequest.disks.id(0), kDiskBase + 15);
    EXPECT_FIELD(writes[0], kInitializeRequest.clearMetadata, 0u);
    EXPECT_FALSE(arrayListed(4));
    EXPECT_EQ("Disk", diskType(15));
}

// A refused delete is reported and makes the exit status 1; the arrays after it are still handled.
TEST_F(DeleteAndInitialize, DeleteDriverRefusals) {
    ctl({"inject", "--command", "3", "--status", "40"});
    expectRun({"-D", "-a", "1", "7", "-na"}, "",
              "\n\ndeleting array 1\ndelete array failure array 1\ndeleting array 7\n", 1);
    EXPECT_TRUE(arrayListed(1));
    EXPECT_FALSE(arrayListed(7));

    clearJournal();
    ctl({"stale", "--count", "3"});
    expectRun({"-D", "-a", "1", "-na"}, "", "\n\ndeleting array 1\ndelete array failure array 1\n", 1);
    const auto writes = commandWrites(sim_, 3);
    ASSERT_EQ(3u, writes.size());
    const std::uint64_t generation = testsupport::dumpModel(sim_).at("generation");
    for (const auto& write : writes) {
        EXPECT_FIELD(write, kRequestHeader.generation, generation);  // read afresh for each attempt
    }
    EXPECT_TRUE(arrayListed(1));
}

TEST_F(DeleteAndInitialize, InitializeDisk) {
    expectRun({"-M", "-id", "-d", "4"}, "", "\n\ninitializing disk 4\n", 0);
    const auto writes = commandWrites(sim_, 4);
    ASSERT_EQ(1u, writes.size());
    const auto& request = writes[0];
    EXPECT_EQ(1536u, request.data.size());
    EXPECT_FIELD(request, kRequestHeader.callerWord, 1u);
    EXPECT_FIELD(request, kInitializeRequest.zero32, 0u);
    EXPECT_FIELD(request, kInitializeRequest.diskCount, 1u);
    EXPECT_FIELD(request, kInitializeRequest.clearMetadata, 0u);
    EXPECT_FIELD(request, kInitializeRequest.disks.id(0), kDiskBase + 4);
    EXPECT_FIELD(request, kInitializeRequest.disks.device(0), 4u);
    EXPECT_FIELD(request, kInitializeRequest.disks.route(0), 0u);
    EXPECT_TRUE(commandWrites(sim_, 16).empty());
}

// Clearing metadata leaves the disk new; a disk with a healthy member is refused, the others go on, and
// one rescan follows.
TEST_F(DeleteAndInitialize, ClearMetadata) {
    expectRun(
        {"-M", "-cm", "-d", "1", "4"}, "",
        "\n\nDisk 1 is part of array 1, any mounted files systems must be unmounted and\nthe array deleted "
        "before you can clear metadata on this disk.\n\ninitializing disk 4\n",
        1);  // disk 1 was refused: the command fails, disk 4 is cleared all the same
    const auto writes = commandWrites(sim_, 4);
    ASSERT_EQ(1u, writes.size());
    EXPECT_FIELD(writes[0], kInitializeRequest.clearMetadata, 1u);
    EXPECT_FIELD(writes[0], kInitializeRequest.disks.id(0), kDiskBase + 4);
    EXPECT_EQ(1u, commandWrites(sim_, 16).size());
    EXPECT_EQ("New", diskType(4));
    EXPECT_EQ("Disk", diskType(1));
}

// Disk 13 carries a failed member of array 6 and a healthy one of array 7: it stays untouched until
// array 7 is gone, and then its failed member's space comes back.
TEST_F(DeleteAndInitialize, InitializeRefusesADiskWithAnyHealthyMember) {
    expectRun(
        {"-M", "-id", "-d", "13"}, "",
        "\n\nDisk 13 is part of array 7, any mounted files systems must be unmounted and\nthe array deleted "
        "before this disk can be initialized.\n\n",
        1);
    EXPECT_TRUE(commandWrites(sim_, 4).empty());
    EXPECT_TRUE(arrayListed(7));

    expectRun({"-D", "-a", "7", "-na"}, "", "\n\ndeleting array 7\n", 0);
    expectRun({"-M", "-id", "-d", "13"}, "", "\n\ninitializing disk 13\n", 0);
    EXPECT_EQ("1.0TB", diskFreeSpace(13));
}

TEST_F(DeleteAndInitialize, InitializeRefusals) {
    static const struct {
        std::vector<std::string> args;
        const char* output;
        int exitStatus;
    } cases[] = {
        {{"-M", "-id"}, "no disks specified\n", 1},
        {{"-M", "-id", "-d", "6"},
         "Unable to access a locked disk. Disk 6. \ndisk 6 not present or valid\n",
         1},
        {{"-M", "-cm", "-d", "15"},
         "Uninitialized disk or disk with unknown state found,\n\t Legacy Online, Disk 15.\ndisk 15 not "
         "present or "
         "valid\n",
         1},
        {{"-M", "-id", "-d", "2"},
         "Disk 2 is part of array 1, any mounted files systems must be unmounted and\nthe array deleted "
         "before "
         "this disk can be initialized.\n\n",
         1},
    };
    for (const auto& c : cases) expectRun(c.args, "", std::string("\n\n") + c.output, c.exitStatus);
    EXPECT_TRUE(commandWrites(sim_, 4).empty());

    ctl({"inject", "--command", "4", "--status", "40"});
    expectRun({"-M", "-id", "-d", "4"}, "", "\n\ninitializing disk 4\n", 1);
    ctl({"inject", "--command", "16", "--status", "40"});
    expectRun({"-M", "-cm", "-d", "4"}, "", "\n\ninitializing disk 4\nrescan failure\n", 0);
}

}  // namespace
