// The split command end to end: the real vezer against rorudo-sim, checked in its output and exit status,
// the split request the simulated driver received, the rescan that follows, and the two arrays it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/journal.h"
#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

using testsupport::commandWrites;
using testsupport::JournalEntry;
using testsupport::kRequestHeader;
using testsupport::kSplitRequest;

constexpr std::uint64_t kTestDiskId = 0x5000000000000000ull;  // create_disks.json: disk n is this + n

// Array 1: RAID1 of disks 1 and 2; array 2: RAID10 of 3 4 | 5 6; array 3: RAID5 of 7 8 9; array 4: RAID1 of
// 10 and 11 still running its initialisation.
class Split : public ::testing::Test {
  protected:
    // The arrays are created in order, so vezer numbers 1 to 4 match the class comment. Only the
    // fourth omits -ns, and it is the array the comment says is still initialising, which
    // RefusedCommandLines needs. The journal is cleared afterwards, so commandWrites sees only
    // each test's own requests.
    void SetUp() override {
        ASSERT_TRUE(sim_.ready()) << sim_.startError();
        for (const auto& words : std::vector<std::vector<std::string>>{
                 {"-C", "-r1", "-d", "1", "2", "-ns", "-s", "1000"},
                 {"-C", "-r10", "-d", "3", "4", "5", "6", "-ns", "-s", "1000"},
                 {"-C", "-r5", "-d", "7", "8", "9", "-ns", "-s", "1000"},
                 {"-C", "-r1", "-d", "10", "11", "-s", "1000"}}) {
            const auto result = sim_.runVezer(words);
            ASSERT_EQ(0, result.exitStatus) << result.standardOutput;
        }
        testsupport::clearJournal(sim_);
    }
    // Zero-based position in the dump's logicalDevices, so arrayId(0) is vezer's array 1; the
    // model is dumped anew on every call.
    std::uint64_t arrayId(std::size_t index) {
        return testsupport::dumpModel(sim_).at("logicalDevices").at(index).at("id").get<std::uint64_t>();
    }

    // Built before SetUp runs, from create_disks.json, so every test starts with the disks SetUp
    // uses.
    testsupport::Simulator sim_{
        testsupport::defaultSimulatorOptions(testsupport::testScenario("create_disks.json"))};
};

TEST_F(Split, MirrorSplitByDefault) {
    const std::uint64_t id = arrayId(0);
    const auto result = sim_.runVezer({"-S", "-a", "1", "--default"});
    EXPECT_EQ("\n\ndefault split completed successfully\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    // Exactly one command-14 write must reach the driver.
    const auto sent = commandWrites(sim_, 14);
    ASSERT_EQ(1u, sent.size());
    const JournalEntry& s = sent[0];
    EXPECT_EQ(1024u, s.length);
    EXPECT_FIELD(s, kRequestHeader.callerWord, 1u);
    EXPECT_FIELD(s, kSplitRequest.type, 7158u);
    EXPECT_FIELD(s, kSplitRequest.arrayId, id);
    EXPECT_FIELD(s, kSplitRequest.device, 1u);
    EXPECT_FIELD(s, kSplitRequest.route, 1u);
    // A default split lists no disks: count, legs and width are all zero, and the request is 1024
    // bytes, against 1536 when two disks are listed.
    EXPECT_FIELD(s, kSplitRequest.diskCount, 0u);
    EXPECT_FIELD(s, kSplitRequest.legs, 0u);
    EXPECT_FIELD(s, kSplitRequest.width, 0u);
    EXPECT_FIELD(s, kSplitRequest.hide, 1u);
    // Exactly one command-16 write must follow the split.
    EXPECT_EQ(1u, commandWrites(sim_, 16).size());

    const nlohmann::json devices = testsupport::dumpModel(sim_).at("logicalDevices");
    // Four arrays plus the split-off half make 5: the first array keeps disk 1, and the new fifth
    // holds disk 2.
    ASSERT_EQ(5u, devices.size());
    EXPECT_EQ("VOLUME", devices[0].at("level"));
    EXPECT_EQ(kTestDiskId + 1, devices[0].at("elements")[0].at("diskId").get<std::uint64_t>());
    EXPECT_EQ("VOLUME", devices[4].at("level"));
    EXPECT_EQ(kTestDiskId + 2, devices[4].at("elements")[0].at("diskId").get<std::uint64_t>());
    // The new half carries attribute value 512 here, with hide 1, and 0 in the -nh split below;
    // the listing shows it as Hidden.
    EXPECT_EQ(512u, devices[4].at("attributes").get<std::uint32_t>());
    const std::string list = sim_.runVezer({"-M", "-qa"}).standardOutput;
    EXPECT_NE(std::string::npos, list.find(" 5   VOLUME     Hidden No  NORMAL      1.0GB YES ")) << list;
}

TEST_F(Split, ChosenDisksInElementOrder) {
    // Disks 6 and 4 are picked from the RAID10 of 3 4 | 5 6 in reverse order, yet the request
    // lists 4 and then 6, in element order.
    const auto result = sim_.runVezer({"-S", "-a", "2", "-d", "6", "4", "-nh"});
    EXPECT_EQ("\n\nadvanced split completed successfully\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    const auto sent = commandWrites(sim_, 14);
    ASSERT_EQ(1u, sent.size());
    const JournalEntry& s = sent[0];
    EXPECT_EQ(1536u, s.length);
    EXPECT_FIELD(s, kSplitRequest.arrayId, arrayId(1));
    EXPECT_FIELD(s, kSplitRequest.diskCount, 2u);
    EXPECT_FIELD(s, kSplitRequest.legs, 2u);
    EXPECT_FIELD(s, kSplitRequest.width, 1u);
    EXPECT_FIELD(s, kSplitRequest.hide, 0u);
    EXPECT_FIELD(s, kSplitRequest.disks.id(0), kTestDiskId + 4);
    EXPECT_FIELD(s, kSplitRequest.disks.device(0), 4u);
    EXPECT_FIELD(s, kSplitRequest.disks.id(1), kTestDiskId + 6);

    const nlohmann::json devices = testsupport::dumpModel(sim_).at("logicalDevices");
    ASSERT_EQ(5u, devices.size());
    EXPECT_EQ("RAID0", devices[1].at("level"));
    // What stays in array 2 is a RAID0 whose second element is disk 5.
    EXPECT_EQ(kTestDiskId + 5, devices[1].at("elements")[1].at("diskId").get<std::uint64_t>());
    EXPECT_EQ("RAID0", devices[4].at("level"));
    EXPECT_EQ(0u, devices[4].at("attributes").get<std::uint32_t>());
    const std::string list = sim_.runVezer({"-M", "-qa"}).standardOutput;
    EXPECT_NE(std::string::npos, list.find(" 5    RAID0 ")) << list;
}

TEST_F(Split, RefusedCommandLines) {
    static const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"-a", "1", "-d", "1", "-x"}, "unknown option <-x>\n"},
        {{"-a"}, "missing array argument\n"},
        {{"-a", "x"}, "array number missing\n"},
        {{"-a", "01"}, "invalid array number\n"},
        {{"-a", "9"}, "invalid array number\n"},
        {{"-a", "6"}, "array 6 not found\n"},
        {{"-a", "1", "-d"}, "missing disk list\n"},
        {{"-a", "1", "-d", "x"}, "parse error <x>\n"},
        {{"-a", "1", "-d", "100"}, "disk number, bad argument <100>\n"},
        {{"-d", "1"}, "no array specified\n"},
        {{"-a", "1"}, "no disks selected and default option not selected, check arguments\n"},
        {{"-a", "3", "-d", "7"}, "split requires RAID1, RAID1n, RAID10, or RAID10N array type\n"},
        {{"-a", "2", "-d", "3", "4"}, "an equal number of disks must be selected from each mirror\n"},
        {{"-a", "2", "-d", "3", "4", "5"}, "impossible to split using selected drives\n"},
        {{"-a", "2", "-d", "3", "7"}, "impossible to split using selected drives\n"},
        {{"-a", "4", "--default"}, "can't split while CREATE task is active\n"},
    };
    // Each case gets -S put in front; every refusal must print two newlines and the message, and
    // exit 1.
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "-S");
        const auto result = sim_.runVezer(words);
        std::string line;
        // The joined words only label a failing case.
        for (const auto& word : words) line += word + " ";
        EXPECT_EQ("\n\n" + c.message, result.standardOutput) << line;
        EXPECT_EQ(1, result.exitStatus) << line;
    }
    // Makes the driver answer command 14 with status 40, so the next split fails inside the
    // driver.
    ASSERT_EQ(0, sim_.ctl({"inject", "--command", "14", "--status", "40"}).exitStatus);
    const auto result = sim_.runVezer({"-S", "-a", "1", "--default"});
    EXPECT_EQ("\n\nerror splitting array, check arguments\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
    // A failed split must send no command-16 write and leave the model at 4 arrays.
    EXPECT_TRUE(commandWrites(sim_, 16).empty());
    EXPECT_EQ(4u, testsupport::dumpModel(sim_).at("logicalDevices").size());
}

// An array behind a drive letter is not split.
TEST(SplitMounted, RefusedWhileMounted) {
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    // The default scenario keeps array 2 behind a drive letter, so the split is refused.
    const auto result = sim.runVezer({"-S", "-a", "2", "--default"});
    EXPECT_EQ(
        "\n\nerror splitting array 2. Any filesystem using this array should be unmounted before "
        "performing the split operation.\n",
        result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
    // No command-14 write is sent: the refusal comes before the driver is asked.
    EXPECT_TRUE(commandWrites(sim, 14).empty());
}

// The driver does not guard a split, so a fixed volume the tool cannot check refuses it as a mounted one
// does: on Windows whenever a volume does not open or answer, and always under wine, where Z: does not
// open and C: names no disk. Array 2 (the system mirror) is off every volume in these hosts but the
// first.
TEST(SplitMounted, RefusedWhileAVolumeCannotBeChecked) {
    const nlohmann::json offArray2 = {{{"letter", "C"}, {"arrays", {1}}}, {{"letter", "D"}, {"arrays", {3}}}};
    const nlohmann::json zFixed = {{{"letter", "Z"}, {"type", "fixed"}}};
    const struct {
        const char* what;
        nlohmann::json host;
        std::string output;
    } cases[] = {
        {"as under wine",
         {{"volumes", {{{"letter", "C"}, {"arrays", nlohmann::json::array()}, {"fault", "no-extents"}}}},
          {"drives", zFixed}},
         "Invalid Handle\nerror splitting array 2. Volume C: could not be checked for a filesystem using "
         "this "
         "array.\n"},
        {"Z: does not open",
         {{"volumes", offArray2}, {"drives", zFixed}},
         "Invalid Handle\nerror splitting array 2. Volume Z: could not be checked for a filesystem using "
         "this "
         "array.\n"},
        {"D: refuses the extents request",
         {{"volumes",
           {{{"letter", "C"}, {"arrays", {1}}}, {{"letter", "D"}, {"arrays", {3}}, {"fault", "refused"}}}}},
         "error splitting array 2. Volume D: could not be checked for a filesystem using this array.\n"},
        {"every volume answers", {{"volumes", offArray2}}, "default split completed successfully\n"},
    };
    // Each case starts its own simulator from the default scenario with only its host section
    // replaced.
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        nlohmann::json scenario = testsupport::defaultScenario();
        scenario["host"] = c.host;
        testsupport::writeFile(folder.file("scenario.json"), scenario.dump());
        testsupport::Simulator sim(testsupport::defaultSimulatorOptions(folder.file("scenario.json")));
        ASSERT_TRUE(sim.ready()) << sim.startError();
        const auto result = sim.runVezer({"-S", "-a", "2", "--default"});
        EXPECT_EQ("\n\n" + c.output, result.standardOutput) << c.what;
        // Whether the split happened is read from the expected output, which decides both the exit
        // status and the number of command-14 writes expected.
        const bool split = c.output == "default split completed successfully\n";
        EXPECT_EQ(split ? 0 : 1, result.exitStatus) << c.what;
        EXPECT_EQ(split ? 1u : 0u, commandWrites(sim, 14).size()) << c.what;
    }
}

}  // namespace
