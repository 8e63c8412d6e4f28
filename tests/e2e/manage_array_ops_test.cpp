// The manage operations on arrays, tasks and disk settings through the real vezer against rorudo-sim,
// each on a fresh simulator: the exact output and exit status, the request the simulated driver received
// and the change in its model.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/model_dump.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace {

using testsupport::commandWrites;
using testsupport::kDiskOperationRequest;
using testsupport::kOfflineRequest;
using testsupport::kRequestHeader;
using testsupport::kSasAddressRequest;
using testsupport::kTaskControlRequest;
using testsupport::WireField;
using Json = nlohmann::json;

// Field layout of the manage request, command 7, which most cases below expect as their last
// write.
const testsupport::ManageArrayRequest& manage = testsupport::kManageArrayRequest;

constexpr std::uint64_t kArrayBase = 0x4c00000000000000ull;  // array n has id kArrayBase + n
constexpr std::uint64_t kDiskBase = 0x5000000000000000ull;   // disk n has id kDiskBase + n

// Message for a successful prepare to remove of a single array. ManyArraysAndRescan expects the
// plural wording.
const char* const kRemoved =
    "array has been removed from the configuration and can by physically removed from the system\n"
    "arrays can be brought back into the configuration on this or another system with a -M --rescan\n";

// Array n of the devices scenario as the model dump shows it; null when it is not reported.
const Json* arrayOf(const Json& model, int n) {
    // Matches on id rather than on position, so array n is still found after other arrays have
    // left the model. It returns nullptr once the array is gone, which the prepare-to-remove case
    // for array 2 relies on.
    for (const Json& device : model.at("logicalDevices"))
        if (device.at("id").get<std::uint64_t>() == kArrayBase + static_cast<std::uint64_t>(n))
            return &device;
    return nullptr;
}

// One row of the parameterised table. Rows built with designated initializers, such as the rename
// case, leave setup and input empty.
struct Case {
    std::vector<std::string> setup;  // a manage command run first (it must succeed)
    std::vector<std::string> args;   // after "-M"
    std::string output;              // after the entry point's two empty lines
    // Expected exit status of the tested command only; the setup command must always exit with 0.
    int exitStatus;
    std::uint32_t command;  // the request expected (its last write), 0 for none of 7, 17, 29, 34, 47
    std::vector<std::pair<WireField, std::uint64_t>> fields;  // of that request
    // Runs on a model dump taken after the command; null skips the model check.
    std::function<void(const Json& model)> check;
    // Standard input for vezer, used for the secure-erase confirmation. An empty string means
    // vezer gets no input at all.
    std::string input;
    std::vector<std::pair<WireField, std::string>> texts;  // text fields of the request
};

// Parameterised fixture; each INSTANTIATE_TEST_SUITE_P below supplies its own list of Cases under
// a group name.
class ManageArrayOps : public testing::TestWithParam<Case> {};

// Label attached to every failed expectation, so a failure names the command line that caused it.
std::string describe(const std::vector<std::string>& args) {
    return "-M " + testsupport::commandLine(args);
}

void runCase(const Case& c, const std::string& scenario = "devices.json") {
    // Every case gets a fresh simulator, by default on devices.json, so the model changes of one
    // case cannot leak into the next.
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions(testsupport::testScenario(scenario)));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    const std::string line = describe(c.args);
    // Setup runs before the journal is cleared, so its requests are never mistaken for those of
    // the tested command.
    if (!c.setup.empty()) {
        std::vector<std::string> words{"-M"};
        words.insert(words.end(), c.setup.begin(), c.setup.end());
        ASSERT_EQ(0, sim.runVezer(words).exitStatus) << line;
    }
    testsupport::clearJournal(sim);
    std::vector<std::string> words{"-M"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    const auto result = sim.runVezer(words, c.input);
    EXPECT_EQ("\n\n" + c.output, result.standardOutput) << line;
    EXPECT_EQ(c.exitStatus, result.exitStatus) << line;
    std::vector<testsupport::JournalEntry> writes;
    // Writes with command 16 are dropped before any check. Every other write counts, so a case
    // whose command is 0 fails if vezer sent any other request.
    for (const auto& write : commandWrites(sim))
        if (write.command() != 16) writes.push_back(write);
    if (c.command == 0) {
        EXPECT_TRUE(writes.empty()) << line;
    } else {
        ASSERT_FALSE(writes.empty()) << line;
        // Only the last remaining write is compared. Earlier requests of a multi-target command,
        // such as the one for disk 4 in "-sp off -d 4 5", are not checked.
        const auto& last = writes.back();
        EXPECT_EQ(c.command, last.command()) << line;
        for (const auto& [field, value] : c.fields) EXPECT_FIELD(last, field, value) << line;
        for (const auto& [field, text] : c.texts) EXPECT_FIELD(last, field, text) << line;
    }
    // The model is dumped only when the case supplies a check.
    if (c.check) c.check(testsupport::dumpModel(sim));
}

TEST_P(ManageArrayOps, OutputRequestAndModel) {
    runCase(GetParam());
}

// Builds a check that array n's task kind is the given one. When kind is "none" the state is not
// read, since there is no task to have one. The state defaults to "started".
std::function<void(const Json&)> task(int array, const char* kind, const char* state = "started") {
    return [=](const Json& model) {
        const Json* device = arrayOf(model, array);
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(kind, device->at("task").at("kind"));
        if (std::string(kind) != "none") {
            EXPECT_EQ(state, device->at("task").at("state"));
        }
    };
}

// Builds a check that a top-level field of array n equals the given JSON value, such as
// attributes, name, cacheFlags or taskPriority.
std::function<void(const Json&)> field(int array, const char* name, const Json& value) {
    return [=](const Json& model) {
        const Json* device = arrayOf(model, array);
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(value, device->at(name)) << name;
    };
}

// Compares only the masked feature bits of disk n. For example, diskFeatures(4, 0x1400000,
// 0x400000) requires bit 0x400000 set and bit 0x1000000 clear, whatever the other bits hold.
std::function<void(const Json&)> diskFeatures(int disk, std::uint32_t mask, std::uint32_t bits) {
    return [=](const Json& model) {
        EXPECT_EQ(bits, model.at("disks").at(disk).at("features").get<std::uint32_t>() & mask);
    };
}

// Refusal shared by two rows, including "-cs -a 3 1". In that row array 1's check still starts, so
// the last write is its command 7 request even though the exit status is 1.
const std::string kNotRedundant3 = "can't start check on array 3, not a redundant type\n";

// Check, check-bitmap, priority and task-control rows. Stopping a check reuses the start operation
// with argument 0x10000000 instead of 0. Pause, resume and remove go out as command 34 with
// actions 0x6000, 0x6001 and 0x6002.
INSTANTIATE_TEST_SUITE_P(
    Checks, ManageArrayOps,
    testing::Values(
        Case{{},
             {"-cs", "-a", "1"},
             "",
             0,
             7,
             {{manage.operation, 31904},
              {manage.arrayId, kArrayBase + 1},
              {manage.argument, 0},
              {kRequestHeader.callerWord, 0}},
             task(1, "check")},
        Case{{}, {"-cs", "-a", "3"}, kNotRedundant3, 1, 0, {}, nullptr},
        Case{{},
             {"-cs", "-a", "3", "1"},
             kNotRedundant3,
             1,  // array 1's check starts; the named array 3 was refused
             7,
             {{manage.arrayId, kArrayBase + 1}},
             task(1, "check")},
        Case{
            {}, {"-cs", "-a", "6"}, "can't start check on array 6, state is not NORMAL\n", 1, 0, {}, nullptr},
        Case{{},
             {"-cs", "-a", "5"},
             "can't start check on array 5, a CHECK task is already active\n",
             1,
             0,
             {},
             nullptr},
        Case{{},
             {"-ce", "-a", "5"},
             "",
             0,
             7,
             {{manage.operation, 31904}, {manage.argument, 0x10000000}},
             task(5, "none")},
        Case{{},
             {"-ce", "-a", "1"},
             "can't stop check on array 1, a CHECK task is not active\n",
             1,
             0,
             {},
             nullptr},
        Case{{},
             {"-cbs", "-a", "1"},
             "",
             0,
             7,
             {{manage.operation, 31911}, {manage.argument, 0}},
             task(1, "check-bitmap")},
        Case{{"-cbs", "-a", "1"},
             {"-cbe", "-a", "1"},
             "",
             0,
             7,
             {{manage.operation, 31911}, {manage.argument, 0x10000000}},
             task(1, "none")},
        Case{{},
             {"-cbe", "-a", "5"},
             "can't stop check on array 5, a CHECK_BITMAP task is not active\n",
             1,
             0,
             {},
             nullptr},
        Case{{},
             {"-p", "9", "-a", "5"},
             "",
             0,
             7,
             {{manage.operation, 31914}, {manage.argument, 20}, {kRequestHeader.callerWord, 1}},
             field(5, "taskPriority", 20)},
        Case{{},
             {"-p", "5", "-a", "1"},
             "can't set priority on array 1, a task is not active\n",
             1,
             0,
             {},
             nullptr},
        Case{{},
             {"-t", "pause", "-a", "5"},
             "pause command sent to task on array 5\n",
             0,
             34,
             {{kTaskControlRequest.action, 0x6000},
              {kTaskControlRequest.arrayCount, 1},
              {kTaskControlRequest.arrays.id(0), kArrayBase + 5}},
             task(5, "check", "paused")},
        Case{{"-t", "pause", "-a", "5"},
             {"-t", "resume", "-a", "5"},
             "resume command sent to task on array 5\n",
             0,
             34,
             {{kTaskControlRequest.action, 0x6001}},
             task(5, "check")},
        Case{{},
             {"-t", "remove", "-a", "5"},
             "remove command sent to task on array 5\n",
             0,
             34,
             {{kTaskControlRequest.action, 0x6002}},
             task(5, "none")},
        Case{{}, {"-t", "resume", "-a", "1"}, "no task is active on array 1\n", 1, 0, {}, nullptr},
        Case{{}, {"-t", "resume", "-a", "5"}, "can't resume, task not paused array 5\n", 1, 0, {}, nullptr},
        Case{{}, {"-ul", "-a", "1"}, "COPY task not active array 1\n", 1, 0, {}, nullptr},
        Case{{}, {"-ul"}, "no array specified for unlink\n", 1, 0, {}, nullptr}));

// Hide, un-hide, rename, scan, recover and prepare-to-remove rows. The hide argument 0x2000200 and
// the un-hide argument 0x2000000 differ by the 0x200 that appears in the array's attributes after
// hiding; the scan argument 0x4000400 likewise leaves 0x400. "-uh" on an array that is not hidden
// exits with 0 and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Visibility, ManageArrayOps,
    testing::Values(
        Case{{},
             {"-h", "-a", "7"},
             "array 7 hidden\n",
             0,
             7,
             {{manage.operation, 31915}, {manage.argument, 0x2000200}, {kRequestHeader.callerWord, 1}},
             field(7, "attributes", 0x200)},
        Case{{},
             {"-h", "-a", "6"},
             "skipping array 6, can't hide system array from kxadm, use bios\n",
             1,
             0,
             {},
             nullptr},
        Case{{},
             {"-h", "-a", "4"},
             "Array 4 is a LEGACY type array, the hide option is not valid.\n",
             1,
             0,
             {},
             nullptr},
        Case{{},
             {"-h", "-a", "3"},
             "array 3 is locked by an application and cannot be hidden\ntry unmounting any file systems that "
             "may "
             "be using it\n",
             1,
             0,
             {},
             nullptr},
        Case{{},
             {"-h", "-a", "5"},
             "Hide not possible while a task is active on array 5,\nuse BIOS or wait until the task "
             "finishes.\n",
             1,
             0,
             {},
             nullptr},
        Case{{},
             {"-h", "-a", "1", "-d", "2"},
             "disk switch invalid, disks can not be hidden\n",
             1,
             0,
             {},
             nullptr},
        Case{{"-h", "-a", "7"},
             {"-uh", "-a", "7"},
             "array 7 un-hidden\n",
             0,
             7,
             {{manage.argument, 0x2000000}},
             field(7, "attributes", 0)},
        Case{{}, {"-uh", "-a", "1"}, "array 1 is not currently hidden\n", 0, 0, {}, nullptr},
        Case{.args = {"-n", "Scratch", "-a", "7"},
             .output = "",
             .exitStatus = 0,
             .command = 7,
             .fields = {{manage.operation, 31916}},
             .check = field(7, "name", "Scratch"),
             .texts = {{manage.name, "Scratch"}}},
        Case{{},
             {"-n", "Scratch", "-a", "5"},
             "can't change array name while CHECK task is active\n",
             1,
             0,
             {},
             nullptr},
        Case{{},
             {"-sa", "on", "-a", "7"},
             "array 7 scan enabled\n",
             0,
             7,
             {{manage.argument, 0x4000400}},
             field(7, "attributes", 0x400)},
        Case{{}, {"-rcv", "-a", "1"}, "array 1 is not off-line, can't attempt recover\n", 1, 0, {}, nullptr},
        Case{{}, {"-rcv"}, "no array specified\n", 1, 0, {}, nullptr},
        Case{{},
             {"-ptr", "-a", "2"},
             kRemoved,
             0,
             17,
             {{kOfflineRequest.arrayCount, 1}, {kOfflineRequest.arrays.id(0), kArrayBase + 2}},
             [](const Json& model) { EXPECT_EQ(nullptr, arrayOf(model, 2)); }},
        // Array 1 shares disk 1 with array 3: the driver refuses, array 1 is shown again and the command
        // fails.
        Case{{},
             {"-ptr", "-a", "1"},
             "prepare to remove failure, check for disks used in more than one array\n",
             1,
             7,
             {{manage.argument, 0x2000000}},
             field(1, "attributes", 0)},
        Case{{},
             {"-ptr", "-a", "2", "5"},
             "Prepare to remove not possible while a task is active on array 5,\nwait until the task "
             "finishes.\n",
             1,  // nothing was taken off line
             7,
             {{manage.argument, 0x2000000}},
             field(2, "attributes", 0)},
        Case{{}, {"-ptr"}, "no array specified, use --array switch\n", 1, 0, {}, nullptr}));

// Prompt printed before the confirmation is read. It ends without a line feed, so the refusal
// message that follows starts with its own.
const std::string kErase7 = "\nSecure erase Array 7, are you sure?(YES,NO):  ";

// Only the exact confirmation word erases; the array is hidden first.
INSTANTIATE_TEST_SUITE_P(
    SecureErase, ManageArrayOps,
    testing::Values(
        Case{{},
             {"-se", "-a", "7"},
             kErase7,
             0,
             7,
             {{manage.operation, 31918}, {manage.argument, 0}, {kRequestHeader.callerWord, 0}},
             task(7, "secure-erase"),
             "yes\n"},
        Case{{},
             {"-se", "-a", "7"},
             kErase7,
             0,
             7,
             {{manage.operation, 31918}},
             field(7, "attributes", 0x200),
             "YES\n"},
        Case{{},
             {"-se", "-a", "7"},
             kErase7 + "\nArray 7 not secure erased. \n",
             1,
             0,
             {},
             task(7, "none"),
             "no\n"},
        Case{{}, {"-se", "-a", "7"}, kErase7 + "\nArray 7 not secure erased. \n", 1, 0, {}, nullptr, "\n"},
        Case{{}, {"-se", "-a", "7"}, kErase7 + "\nArray 7 not secure erased. \n", 1, 0, {}, nullptr, "Yes\n"},
        Case{{},
             {"-se", "-a", "7"},
             kErase7 + "\nArray 7 not secure erased. \n",
             1,
             0,
             {},
             nullptr,
             "yes" + std::string(100, ' ') + "\n"},
        Case{{}, {"-se", "-a", "7"}, kErase7 + "\nArray 7 not secure erased. \n", 1, 0, {}, nullptr, ""},
        Case{{},
             {"-se", "-a", "6"},
             "skipping array 6, can't secure erase a system array\nunmount any file systems or use BIOS\n",
             1,
             0,
             {},
             nullptr,
             "yes\n"},
        Case{{},
             {"-se", "-a", "3"},
             "array 3 is locked by another application and cannot be secure-erased\nunmount any file systems "
             "or "
             "use BIOS\n",
             1,
             0,
             {},
             nullptr,
             "yes\n"},
        Case{{},
             {"-se", "-a", "1", "-d", "1"},
             "disk switch invalid, disks can not be secure-erased\n",
             1,
             0,
             {},
             nullptr}));

// Cache, disk, SMART polling, "-b" argument and SAS address rows. "-ca r" leaves cacheFlags equal
// to the argument 0x80000000. Disk operations go out as command 29, one request per disk, so the
// SMART polling row's last write names disk 5.
INSTANTIATE_TEST_SUITE_P(
    Settings, ManageArrayOps,
    testing::Values(
        Case{{},
             {"-ca", "r", "-a", "1"},
             "",
             0,
             7,
             {{manage.operation, 31912}, {manage.argument, 0x80000000u}, {kRequestHeader.callerWord, 1}},
             field(1, "cacheFlags", 0x80000000u)},
        Case{{}, {"-ca", "nc", "-a", "5"}, "can't set cache while CHECK task is active\n", 1, 0, {}, nullptr},
        Case{{}, {"-ca", "nc", "-a", "8"}, "can't find array 8\n", 1, 0, {}, nullptr},
        Case{{},
             {"-cd", "w", "-d", "4"},
             "",
             0,
             29,
             {{kDiskOperationRequest.operation, 0x4000},
              {kDiskOperationRequest.count, 1},
              {kDiskOperationRequest.diskId, kDiskBase + 4}},
             diskFeatures(4, 0x1400000, 0x400000)},
        Case{{},
             {"-sp", "off", "-d", "4", "5"},
             "SMART polling set off for disk 4\nSMART polling set off for disk 5\nrescanning to activate "
             "changes\n",
             0,
             29,
             {{kDiskOperationRequest.operation, 0x401C}, {kDiskOperationRequest.diskId, kDiskBase + 5}},
             diskFeatures(4, 0x4, 0)},
        Case{{}, {"-sp", "on"}, "no disks specfied\n", 1, 0, {}, nullptr},
        Case{{}, {"-b", "-a", "1", "-d", "2"}, "specify array or disks, not both\n", 1, 0, {}, nullptr},
        Case{{},
             {"-b", "-d", "1", "2"},
             "only allowed to specify one array or one disk at a time\n",
             1,
             0,
             {},
             nullptr},
        Case{{}, {"-b"}, "no array or disks specified\n", 1, 0, {}, nullptr},
        Case{{}, {"-ww", "0x5000009871234748"}, "bad number of controllers supplied\n", 1, 0, {}, nullptr},
        Case{{},
             {"-ww", "0x5000009871234748", "-ct", "0"},
             "",
             0,
             47,
             {{kSasAddressRequest.sasAddress, 0x5000009871234748ull}},
             [](const Json& model) {
                 // The SAS address in the command 47 request must also reach controller 0 in the
                 // model.
                 EXPECT_EQ(0x5000009871234748ull,
                           model.at("controllers").at(0).at("sasAddress").get<std::uint64_t>());
             }}));

// Driver refusals reach the user as each operation's failure message, and the exit status is 1.
TEST(ManageArrayOpsRefused, InjectedStatuses) {
    // Rows of the refusal test. Command and count are strings because they go straight onto the
    // inject command line. The count is the number of requests refused: "-cd rw" and "-se" each
    // send two requests of their command, and both are refused.
    static const struct {
        std::vector<std::string> setup;
        std::vector<std::string> args;
        const char* command;
        const char* count;
        std::string output;
        std::string input;
    } cases[] = {
        {{}, {"-cs", "-a", "1"}, "7", "1", "check start failure array 1\n", ""},
        {{}, {"-ce", "-a", "5"}, "7", "1", "check stop failure array 5\n", ""},
        {{"-cbs", "-a", "1"}, {"-cbe", "-a", "1"}, "7", "1", "check bitmap stop failure array 1\n", ""},
        {{}, {"-p", "9", "-a", "5"}, "7", "1", "set priority failure array 5\n", ""},
        // Every array that passes gets its request, also after a general failure (3) of the one before.
        {{"-cs", "-a", "1"},
         {"-t", "pause", "-a", "5", "1"},
         "34",
         "1",
         "task operation failed on array 5\npause command sent to task on array 1\n",
         ""},
        {{}, {"-h", "-a", "7"}, "7", "1", "array 7 could not be hidden\n", ""},
        {{"-h", "-a", "7"}, {"-uh", "-a", "7"}, "7", "1", "could not un-hide array 7\n", ""},
        {{}, {"-n", "x", "-a", "7"}, "7", "1", "could not set array 7 name\n", ""},
        {{}, {"-sa", "off", "-a", "1"}, "7", "1", "array 1 scan option could not be changed\n", ""},
        {{},
         {"-se", "-a", "7"},
         "7",
         "2",
         kErase7 + "array 7 could not be hidden\nFailed to secure-erase array 7\n",
         "yes\n"},
        {{},
         {"-ptr", "-a", "2"},
         "17",
         "1",
         "prepare to remove failure, check for disks used in more than one array\n",
         ""},
        {{}, {"-ca", "w", "-a", "1"}, "7", "1", "error setting cache attributes\n", ""},
        {{},
         {"-cd", "rw", "-d", "4"},
         "29",
         "2",
         "error setting read attributes disk 4\nerror setting write attributes disk 4\n",
         ""},
        {{},
         {"-sp", "on", "-d", "4"},
         "29",
         "1",
         "error setting SMART polling disk 4\nrescanning to activate changes\n",
         ""},
        {{}, {"-ww", "0x5000009871234748", "-ct", "0"}, "47", "1", "", ""},
    };
    // Each row gets its own simulator, so an injection or setup change from one row cannot reach
    // the next.
    for (const auto& c : cases) {
        testsupport::Simulator sim(
            testsupport::defaultSimulatorOptions(testsupport::testScenario("devices.json")));
        ASSERT_TRUE(sim.ready()) << sim.startError();
        if (!c.setup.empty()) {
            std::vector<std::string> words{"-M"};
            words.insert(words.end(), c.setup.begin(), c.setup.end());
            ASSERT_EQ(0, sim.runVezer(words).exitStatus) << describe(c.args);
        }
        // The injection is made after setup, so setup requests are served normally and only the
        // tested command meets status 3.
        ASSERT_EQ(
            0, sim.ctl({"inject", "--command", c.command, "--status", "3", "--count", c.count}).exitStatus);
        std::vector<std::string> words{"-M"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        // Every row expects exit status 1, including "-ww", whose output is empty apart from the
        // two leading lines.
        testsupport::expectVezer(sim, words, c.input, "\n\n" + c.output, 1);
    }
}

// Prepare to remove takes every listed array, however many (94 mirrors); a rescan brings them back.
TEST(ManageArrayOpsRemoval, ManyArraysAndRescan) {
    testsupport::TempDir dir;
    // Builds the largest scenario through the simulator binary; an empty path means it could not
    // be written.
    const std::string largest = testsupport::writeLargestScenario(RORUDO_SIM_BINARY, dir);
    ASSERT_FALSE(largest.empty());
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions(largest));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    const std::size_t arrays = testsupport::dumpModel(sim).at("logicalDevices").size();
    // More than 8 arrays are required, so "*" has to cover more arrays than the devices scenario
    // holds.
    ASSERT_GT(arrays, 8u);

    const auto result = sim.runVezer({"-M", "-ptr", "-a", "*"});
    EXPECT_EQ(
        "\n\narrays have been removed from the configuration and can by physically removed from the system\n"
        "arrays can be brought back into the configuration on this or another system with a -M --rescan\n",
        result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    // All arrays travel in a single offline request (command 17), whose arrayCount must equal the
    // number of arrays in the model dump.
    const auto offline = commandWrites(sim, 17);
    ASSERT_EQ(1u, offline.size());
    EXPECT_FIELD(offline[0], kOfflineRequest.arrayCount, arrays);
    EXPECT_TRUE(testsupport::dumpModel(sim).at("logicalDevices").empty());

    // A rescan must bring back exactly as many arrays as were removed.
    EXPECT_EQ(0, sim.runVezer({"-M", "-rsc"}).exitStatus);
    EXPECT_EQ(arrays, testsupport::dumpModel(sim).at("logicalDevices").size());
}

}  // namespace

namespace {

// An array gone off line with its failed member recovers when the disk is back; a refused recover fails.
TEST(ManageArrayOpsRecover, OfflineArray) {
    testsupport::Simulator sim(
        testsupport::defaultSimulatorOptions(testsupport::testScenario("devices.json")));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    // Failing disk 14 takes array 3 off line, which recover requires as its precondition.
    ASSERT_EQ(0, sim.ctl({"disk", "fail", "14"}).exitStatus);
    ASSERT_EQ("offline", arrayOf(testsupport::dumpModel(sim), 3)->at("state"));

    // The first recover meets injected status 3 on command 7 and must print its failure message
    // and exit with 1.
    ASSERT_EQ(0, sim.ctl({"inject", "--command", "7", "--status", "3"}).exitStatus);
    auto result = sim.runVezer({"-M", "-rcv", "-a", "3"});
    EXPECT_EQ("\n\nrecover failure array 3\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);

    // The journal is cleared so that only the successful recover is counted: one command 7 write
    // with operation 31910 and caller word 0, after which array 3 is normal again.
    testsupport::clearJournal(sim);
    result = sim.runVezer({"-M", "-rcv", "-a", "3"});
    EXPECT_EQ("\n\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    const auto writes = commandWrites(sim, 7);
    ASSERT_EQ(1u, writes.size());
    EXPECT_FIELD(writes[0], manage.operation, 31910u);
    EXPECT_FIELD(writes[0], kRequestHeader.callerWord, 0u);
    EXPECT_EQ("normal", arrayOf(testsupport::dumpModel(sim), 3)->at("state"));
}

}  // namespace
