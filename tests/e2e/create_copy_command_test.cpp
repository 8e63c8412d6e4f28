// The create-copy command end to end: the real vezer against rorudo-sim, checked in its output and exit
// status, the create and copy requests the simulated driver received, the copy task while the simulator's
// clock moves it, and the link between the two arrays that it leaves with and without --unlink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/journal.h"
#include "support/model_dump.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace {

using testsupport::commandWrites;
using testsupport::JournalEntry;
using testsupport::kCopyRequest;
using testsupport::kCreateRequest;
using testsupport::kReadRequest;
using testsupport::kRequestHeader;

constexpr std::uint64_t kTestDiskId = 0x5000000000000000ull;  // create_disks.json: disk n is this + n
constexpr std::uint64_t kSourceId = 0x4c3eed1ba6990001ull;
// The id create-copy draws from the first array's id for its destination.
constexpr std::uint64_t kDestinationId = 0x305e4b84529b6dedull;

const char kListHead[] =
    "<ARRAY LIST>\n\n"
    "A    Type    OS Name   Sys  State     Size   Hide        Id             Task       Task State     %   "
    "CA Scan                Name\n"
    "-- -------- ---------- --- --------- ------- ---- ------------------ ------------ ------------- ----- "
    "-- ---- -------------------------------\n";

// The array list of `vezer -M -qa`, from its heading to the end.
std::string arrayList(const testsupport::Simulator& sim) {
    const std::string out = sim.runVezer({"-M", "-qa"}).standardOutput;
    const std::size_t at = out.find("<ARRAY LIST>");
    return at == std::string::npos ? out : out.substr(at);
}

// The array list's rows up to the task column.
const char kRow1[] = " 1    RAID1          0 No  NORMAL      1.0GB NO   0x4c3eed1ba6990001 ";
const char kRow2[] = " 2    RAID1          1 No  NORMAL      1.0GB NO   0x4c3eed1ba6990002 ";
const char kRow3[] = " 3    RAID1          2 No  NORMAL      1.0GB NO   0x305e4b84529b6ded ";
const char kNoTask[] = "no task           ...       ...  RW No                 ";

// Array 1: RAID1 "Mail" of disks 1 and 2, 954 MiB; array 2: RAID1 of 5 and 6 still initialising.
class CreateCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.ready()) << sim_.startError();
        for (const auto& words : std::vector<std::vector<std::string>>{
                 {"-C", "-r1", "-d", "1", "2", "-ns", "-s", "1000", "-pid", "0x4c3eed1ba6990001", "-n",
                  "Mail"},
                 {"-C", "-r1", "-d", "5", "6", "-s", "1000", "-pid", "0x4c3eed1ba6990002"}}) {
            const auto result = sim_.runVezer(words);
            ASSERT_EQ(0, result.exitStatus) << result.standardOutput;
        }
        testsupport::clearJournal(sim_);
    }
    void advance(const char* seconds) { ASSERT_EQ(0, sim_.ctl({"clock", "advance", seconds}).exitStatus); }
    // Starts a copy of array 1 onto disks 3 and 4 and follows it on the clock until 200 seconds later,
    // when it has completed: the array list before, at the start and half way, and the link both arrays
    // show.
    void copyOnTheClock(bool unlink) {
        EXPECT_EQ(std::string(kListHead) + kRow1 + kNoTask + "Mail\n" + kRow2 +
                      "CREATE       STARTED       00.00 RW No                 ...\n",
                  arrayList(sim_));
        std::vector<std::string> words{"-CC", "-a", "1", "-r1", "-d", "3", "4"};
        if (unlink) words.push_back("-ul");
        ASSERT_EQ("\n\ndestination array created successfully\ncopy started\n",
                  sim_.runVezer(words).standardOutput);
        const auto copies = commandWrites(sim_, 35);
        ASSERT_EQ(1u, copies.size());
        EXPECT_FIELD(copies[0], kCopyRequest.unlink, unlink ? 1u : 0u);

        // Both arrays run the copy, at the pace of array 2's initialisation.
        const auto running = [](const std::string& progress) {
            return std::string(kListHead) + kRow1 + "COPY         STARTED       " + progress +
                   " RW No                 Mail\n" + kRow2 + "CREATE       STARTED       " + progress +
                   " RW No                 ...\n" + kRow3 + "COPY         STARTED       " + progress +
                   " RW No                 ...\n";
        };
        EXPECT_EQ(running("00.00"), arrayList(sim_));
        advance("100");
        EXPECT_EQ(running("50.00"), arrayList(sim_));
        // Both arrays name the copy's source and destination.
        for (const char* array : {"1", "3"}) {
            const std::string verbose = sim_.runVezer({"-M", "-q", "-a", array, "-v"}).standardOutput;
            EXPECT_NE(std::string::npos, verbose.find("        Task: ........... COPY 1->3\n")) << verbose;
        }
        advance("100");
    }
    // The copy link each array carries in the model: {source, destination}.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> links() {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> found;
        const nlohmann::json model = testsupport::dumpModel(sim_);
        for (const auto& device : model.at("logicalDevices"))
            found.emplace_back(device.at("copySource").get<std::uint64_t>(),
                               device.at("copyDestination").get<std::uint64_t>());
        return found;
    }

    testsupport::Simulator sim_{
        testsupport::defaultSimulatorOptions(testsupport::testScenario("create_disks.json"))};
};

TEST_F(CreateCopy, Raid1OntoNewDisks) {
    const auto result =
        sim_.runVezer({"-CC", "-a", "1", "-r1", "-d", "3", "4", "-p", "10", "-ul", "-n", "A,copy"});
    EXPECT_EQ("\n\ndestination array created successfully\ncopy started\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);

    const auto creates = commandWrites(sim_, 2);
    ASSERT_EQ(1u, creates.size());
    const JournalEntry& c = creates[0];
    EXPECT_FIELD(c, kCreateRequest.type, 7158u);
    EXPECT_FIELD(c, kCreateRequest.optionBits, 0x9000u);
    EXPECT_FIELD(c, kCreateRequest.size, 954u);  // the source's size
    EXPECT_FIELD(c, kCreateRequest.arrayId, kDestinationId);
    EXPECT_FIELD(c, kCreateRequest.priority, 1u);
    EXPECT_FIELD(c, kCreateRequest.name, "A,copy");
    EXPECT_FIELD(c, kCreateRequest.members.id(0), kTestDiskId + 3);
    EXPECT_FIELD(c, kCreateRequest.members.id(1), kTestDiskId + 4);

    const auto copies = commandWrites(sim_, 35);
    ASSERT_EQ(1u, copies.size());
    const JournalEntry& copy = copies[0];
    EXPECT_EQ(1024u, copy.length);
    EXPECT_FIELD(copy, kRequestHeader.callerWord, 0u);
    EXPECT_FIELD(copy, kCopyRequest.sourceId, kSourceId);
    EXPECT_FIELD(copy, kCopyRequest.sourceDevice, 1u);
    EXPECT_FIELD(copy, kCopyRequest.destinationId, kDestinationId);
    EXPECT_FIELD(copy, kCopyRequest.destinationDevice, 3u);
    EXPECT_FIELD(copy, kCopyRequest.destinationRoute, 1u);
    EXPECT_FIELD(copy, kCopyRequest.start, 0u);
    EXPECT_FIELD(copy, kCopyRequest.length, 0u);
    EXPECT_FIELD(copy, kCopyRequest.unlink, 1u);
    EXPECT_FIELD(copy, kCopyRequest.priority, 1u);

    const nlohmann::json devices = testsupport::dumpModel(sim_).at("logicalDevices");
    ASSERT_EQ(3u, devices.size());
    EXPECT_EQ(kDestinationId, devices[2].at("id").get<std::uint64_t>());
    EXPECT_EQ(954u * 2048, devices[2].at("capacity").get<std::uint64_t>());
}

// With --unlink (flag 1 at 80 of the copy request) the two arrays part when the copy completes.
TEST_F(CreateCopy, UnlinkedWhenTheCopyCompletes) {
    copyOnTheClock(true);
    EXPECT_EQ(std::string(kListHead) + kRow1 + kNoTask + "Mail\n" + kRow2 + kNoTask + "...\n" + kRow3 +
                  kNoTask + "...\n",
              arrayList(sim_));
    using Link = std::pair<std::uint64_t, std::uint64_t>;
    EXPECT_EQ((std::vector<Link>{{0, 0}, {0, 0}, {0, 0}}), links());
}

// Without it they stay linked with a completed copy, until the source's copy is unlinked.
TEST_F(CreateCopy, StayLinkedWithoutUnlink) {
    copyOnTheClock(false);
    EXPECT_EQ(std::string(kListHead) + kRow1 +
                  "COPY         COMPLETED     100.0 RW No                 Mail\n" + kRow2 + kNoTask +
                  "...\n" + kRow3 + "COPY         COMPLETED     100.0 RW No                 ...\n",
              arrayList(sim_));
    using Link = std::pair<std::uint64_t, std::uint64_t>;
    const Link linked{kSourceId, kDestinationId};
    EXPECT_EQ((std::vector<Link>{linked, {0, 0}, linked}), links());

    auto result = sim_.runVezer({"-M", "-ul", "-a", "3"});
    EXPECT_EQ("\n\nskipping destination array 3, must unlink source array\n", result.standardOutput);
    EXPECT_EQ((std::vector<Link>{linked, {0, 0}, linked}), links());
    result = sim_.runVezer({"-M", "-ul", "-a", "1"});
    EXPECT_EQ("\n\nthe copy task on array 1 has reached 100.0%\nunlink successful array 1\n",
              result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ(std::string(kListHead) + kRow1 + kNoTask + "Mail\n" + kRow2 + kNoTask + "...\n" + kRow3 +
                  kNoTask + "...\n",
              arrayList(sim_));
    EXPECT_EQ((std::vector<Link>{{0, 0}, {0, 0}, {0, 0}}), links());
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
    EXPECT_TRUE(commandWrites(sim_, 2).empty());
}

// The driver refuses one of the three requests: the command stops there with its message, sends nothing
// after it, and a destination already created stays.
TEST_F(CreateCopy, DriverStatuses) {
    static const struct {
        const char* code;
        const char* status;
        const char* message;
        std::size_t creates, copies, arrays;  // journalled create and copy requests, arrays afterwards
    } cases[] = {
        {"4109", "75", "The command failed because one of the drives is displaying SMART errors\n", 0, 0, 2},
        {"4109", "40", "error determining maximum possible size, check arguments\n", 0, 0, 2},
        {"2", "45", "error creating array for copy, check arguments\n", 1, 0, 2},
        {"35", "40", "destination array created successfully\nerror starting copy operation\n", 1, 1, 3},
    };
    for (const auto& c : cases) {
        const std::string which = std::string(c.code) + " " + c.status;
        testsupport::clearJournal(sim_);
        ASSERT_EQ(0, sim_.ctl({"inject", "--command", c.code, "--status", c.status}).exitStatus);
        const auto result = sim_.runVezer({"-CC", "-a", "1", "-r1", "-d", "3", "4"});
        EXPECT_EQ(std::string("\n\n") + c.message, result.standardOutput) << which;
        EXPECT_EQ(1, result.exitStatus) << which;
        EXPECT_EQ(1u, testsupport::readRequests(sim_, 4109).size()) << which;
        EXPECT_EQ(c.creates, commandWrites(sim_, 2).size()) << which;
        EXPECT_EQ(c.copies, commandWrites(sim_, 35).size()) << which;
        EXPECT_EQ(c.arrays, testsupport::dumpModel(sim_).at("logicalDevices").size()) << which;
    }
}

// A source written by another RAID implementation is refused before any request is sent.
TEST(CreateCopyForeignSource, RefusedBeforeAnyRequest) {
    testsupport::TempDir dir;
    nlohmann::json model =
        nlohmann::json::parse(testsupport::readFile(testsupport::testScenario("create_disks.json")));
    model["logicalDevices"] = nlohmann::json::array(
        {{{"id", 0x4c3eed1ba6990001ull},
          {"deviceRoute", 1},
          {"coreRoute", 1},
          {"level", "PROMISE"},
          {"capacity", 2048000},
          {"elements", {{{"diskId", kTestDiskId + 7}, {"offset", 0}, {"size", 2048000}}}}}});
    testsupport::writeFile(dir.file("promise.json"), model.dump());
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions(dir.file("promise.json")));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    ASSERT_NE(std::string::npos,
              sim.runVezer({"-M", "-qa"}).standardOutput.find("\n 1  PROMISE          0 No  NORMAL "));
    testsupport::clearJournal(sim);

    const auto result = sim.runVezer({"-CC", "-a", "1", "-r1", "-d", "3", "4"});
    EXPECT_EQ("\n\narray 1 - this option is not supported on third party arrays \n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
    // Only configuration reads (read code 4096): no create information, create or copy.
    const auto requests = testsupport::requestWrites(sim);
    EXPECT_FALSE(requests.empty());
    for (const JournalEntry& request : requests)
        EXPECT_TRUE(request.isReadRequest(4096))
            << "command " << request.command() << ", read code " << request.value(kReadRequest.code);
    EXPECT_EQ(1u, testsupport::dumpModel(sim).at("logicalDevices").size());
}

// One copy runs for both arrays: pausing it from the destination holds both, resuming it from the source
// moves both again.
TEST_F(CreateCopy, PausedAndResumedFromEitherArray) {
    ASSERT_EQ(0, sim_.runVezer({"-CC", "-a", "1", "-r1", "-d", "3", "4"}).exitStatus);
    EXPECT_EQ("\n\npause command sent to task on array 3\n",
              sim_.runVezer({"-M", "-t", "pause", "-a", "3"}).standardOutput);
    advance("100");
    EXPECT_EQ(std::string(kListHead) + kRow1 +
                  "COPY         PAUSED        00.00 RW No                 Mail\n" + kRow2 +
                  "CREATE       STARTED       50.00 RW No                 ...\n" + kRow3 +
                  "COPY         PAUSED        00.00 RW No                 ...\n",
              arrayList(sim_));
    EXPECT_EQ("\n\nresume command sent to task on array 1\n",
              sim_.runVezer({"-M", "-t", "resume", "-a", "1"}).standardOutput);
    advance("100");
    EXPECT_EQ(std::string(kListHead) + kRow1 +
                  "COPY         STARTED       50.00 RW No                 Mail\n" + kRow2 + kNoTask +
                  "...\n" + kRow3 + "COPY         STARTED       50.00 RW No                 ...\n",
              arrayList(sim_));
}

// Deleting the destination while the copy runs ends the copy and the link on the source as well.
TEST_F(CreateCopy, DeletingTheDestinationEndsTheCopy) {
    ASSERT_EQ(0, sim_.runVezer({"-CC", "-a", "1", "-r1", "-d", "3", "4"}).exitStatus);
    EXPECT_EQ("\n\ndeleting array 3\n", sim_.runVezer({"-D", "-a", "3", "--no-ask"}).standardOutput);
    EXPECT_EQ(std::string(kListHead) + kRow1 + kNoTask + "Mail\n" + kRow2 +
                  "CREATE       STARTED       00.00 RW No                 ...\n",
              arrayList(sim_));
    using Link = std::pair<std::uint64_t, std::uint64_t>;
    EXPECT_EQ((std::vector<Link>{{0, 0}, {0, 0}}), links());
}

}  // namespace
