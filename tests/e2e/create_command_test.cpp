// The create command end to end: the real vezer against rorudo-sim, checked in its output and exit
// status, in the create request the simulated driver received (its journal) and in the model afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

using testsupport::kCreateRequest;
using testsupport::kRequestHeader;

constexpr std::uint64_t kDiskIdBase = 0x5000000000000000ull;  // create_disks.json: disk n has id base + n

// Prepends -C so the case tables hold only the create command's own words; the vector is taken by
// value and returned changed.
std::vector<std::string> withCreate(std::vector<std::string> words) {
    words.insert(words.begin(), "-C");
    return words;
}

// One create per level on twelve empty 2,048 MiB disks (disk 12 is a global spare).
struct LevelCase {
    const char* name;
    std::vector<std::string> words;
    // These are the expected type, legs and width fields of the create request. In every case legs
    // times width equals the member count, e.g. RAID60 with -sub 4 on eight disks is two legs of
    // four.
    std::uint32_t type, legs, width;
    std::vector<int> members, spares;
    // The expected request size in MiB. Linear on three disks sums them to 6,144. --size 1000
    // (decimal MB) becomes 954, about 953.7 MiB. RAID5 on three disks keeps two disks' worth,
    // 4,096. RAID6 on four keeps two, and -ps 25 makes that 1,024. RAID50 on six with -sub 3 is
    // two legs of two, 8,192.
    std::uint64_t size;  // MiB
    // The expected cache and option bit words and the priority as the request carries them. The
    // table sends -p 10 as 1, -p 5 as 60 and -p 1 as 99, and no -p as 0.
    std::uint32_t cache, options, priority;
    std::uint64_t preferredId;  // 0: generated
    const char* arrayName;
    const char* shownType;  // the array list's Type column
};

// Each entry runs on a fresh simulator, so the cases may reuse the same disks.
const LevelCase kLevelCases[] = {
    {"linear",
     {"-l", "-d", "1", "2", "3", "-sa", "-ca", "nc"},
     7159,
     3,
     1,
     {1, 2, 3},
     {},
     6144,
     0,
     0x400,
     0,
     0,
     "",
     "VOLUME"},
    {"volume",
     {"--volume", "--disk", "4", "--size", "1000", "--cache", "r"},
     7159,
     1,
     1,
     {4},
     {},
     954,
     0x80000000u,
     0,
     0,
     0,
     "",
     "VOLUME"},
    {"raidable",
     {"-s", "500", "-ra", "-d", "5"},
     7163,
     1,
     1,
     {5},
     {},
     477,
     0xC0000000u,
     0,
     0,
     0,
     "",
     "RAIDABLE"},
    {"raid0",
     {"-r0", "-d", "1", "2", "-ps", "50"},
     7158,
     2,
     1,
     {1, 2},
     {},
     2048,
     0xC0000000u,
     0,
     0,
     0,
     "",
     "RAID0"},
    {"raid1",
     {"-r1", "-d", "2", "1", "-sp", "3", "-ns", "-p", "10", "-pid", "0x00000000000000ff", "-n", "Mirror"},
     7158,
     1,
     2,
     {2, 1},
     {3},
     2048,
     0xC0000000u,
     0x1000,
     1,
     0xff,
     "Mirror",
     "RAID1"},
    {"raid1n",
     {"-r1n", "-d", "1", "2", "3", "-ca", "w", "-p", "1"},
     7158,
     1,
     3,
     {1, 2, 3},
     {},
     2048,
     0x40000000u,
     0,
     99,
     0,
     "",
     "RAID1N"},
    {"raid10",
     {"-r10", "-d", "1", "2", "3", "4", "-led"},
     7158,
     2,
     2,
     {1, 2, 3, 4},
     {},
     4096,
     0xC0000000u,
     0x4000,
     0,
     0,
     "",
     "RAID10"},
    {"raid10n",
     {"-r10n", "-sub", "3", "-d", "6", "5", "4", "3", "2", "1", "-z"},
     7158,
     2,
     3,
     {6, 5, 4, 3, 2, 1},
     {},
     4096,
     0xC0000000u,
     0x10000,
     0,
     0,
     "",
     "RAID10N"},
    // The spare holds one member's share (2,048 MiB), not the whole array's 4,096 MiB.
    {"raid5",
     {"-r5", "-d", "3", "1", "2", "-sp", "4", "-p", "5"},
     7157,
     1,
     3,
     {3, 1, 2},
     {4},
     4096,
     0xC0000000u,
     0,
     60,
     0,
     "",
     "RAID5"},
    {"raid50",
     {"--raid50", "--sub-member", "3", "--disk", "1", "2", "3", "4", "5", "6", "--name", "Fifty"},
     7157,
     2,
     3,
     {1, 2, 3, 4, 5, 6},
     {},
     8192,
     0xC0000000u,
     0,
     0,
     0,
     "Fifty",
     "RAID50"},
    {"raid6",
     {"-r6", "-d", "1", "2", "3", "4", "-ps", "25", "-sp", "5", "6"},
     7162,
     1,
     4,
     {1, 2, 3, 4},
     {5, 6},
     1024,
     0xC0000000u,
     0,
     0,
     0,
     "",
     "RAID6"},
    {"raid60",
     {"-r60", "-sub", "4", "-sp", "9", "10", "11", "-d", "1", "2", "3", "4", "5", "6", "7", "8"},
     7162,
     2,
     4,
     {1, 2, 3, 4, 5, 6, 7, 8},
     {9, 10, 11},
     8192,
     0xC0000000u,
     0,
     0,
     0,
     "",
     "RAID60"},
};

// Checks each disk entry of a member or spare list in command-line order. Its id is kDiskIdBase
// plus the disk number (disk 3 gives 0x5000000000000003), its device is the disk number and its
// route is 0. The raid5 case lists 3 1 2 and expects them in that order.
void expectDiskEntries(const testsupport::JournalEntry& write, const testsupport::DeviceEntries& entries,
                       const std::vector<int>& disks, const char* name) {
    for (std::size_t i = 0; i < disks.size(); ++i) {
        EXPECT_FIELD(write, entries.id(i), kDiskIdBase + static_cast<std::uint64_t>(disks[i])) << name;
        EXPECT_FIELD(write, entries.device(i), static_cast<std::uint64_t>(disks[i])) << name;
        EXPECT_FIELD(write, entries.route(i), 0u) << name;
    }
}

// Every case starts its own simulator on create_disks.json, so no earlier array holds its disks.
// Each case is checked in three places: the one create request the journal holds, the model's one
// logical device, and its row in the array list.
TEST(CreateCommand, EveryLevelCreatesItsArray) {
    for (const LevelCase& c : kLevelCases) {
        testsupport::Simulator sim(
            testsupport::defaultSimulatorOptions(testsupport::testScenario("create_disks.json")));
        ASSERT_TRUE(sim.ready()) << sim.startError();
        const auto result = sim.runVezer(withCreate(c.words));
        EXPECT_EQ("\n\ncreated successfully\n", result.standardOutput) << c.name;
        EXPECT_EQ(0, result.exitStatus) << c.name;

        // Writes with command 2 are the create requests; exactly one must be sent.
        const auto creates = testsupport::commandWrites(sim, 2);
        ASSERT_EQ(1u, creates.size()) << c.name;
        const testsupport::JournalEntry& w = creates[0];
        const std::size_t members = c.members.size();
        // The request is 1,024 bytes plus 16 per member, rounded up to a multiple of 512, and
        // spares add nothing. With two members, 1,056 rounds up to 1,536, and any count up to 32
        // gives 1,536.
        EXPECT_EQ((members * 16 + 1535) / 512 * 512, w.data.size()) << c.name;
        EXPECT_FIELD(w, kRequestHeader.callerWord, 0u) << c.name;
        EXPECT_FIELD(w, kCreateRequest.type, c.type) << c.name;
        EXPECT_FIELD(w, kCreateRequest.memberCount, members) << c.name;
        EXPECT_FIELD(w, kCreateRequest.spareCount, c.spares.size()) << c.name;
        EXPECT_FIELD(w, kCreateRequest.cacheBits, c.cache) << c.name;
        EXPECT_FIELD(w, kCreateRequest.optionBits, c.options) << c.name;
        EXPECT_FIELD(w, kCreateRequest.size, c.size) << c.name;
        // A preferred id is checked only when the case gives one. Otherwise the generated id only
        // has to be non-zero, and it is read back to match the model and the list.
        if (c.preferredId != 0) {
            EXPECT_FIELD(w, kCreateRequest.arrayId, c.preferredId) << c.name;
        }
        const std::uint64_t arrayId = w.value(kCreateRequest.arrayId);
        EXPECT_NE(0u, arrayId) << c.name;
        EXPECT_FIELD(w, kCreateRequest.legs, c.legs) << c.name;
        EXPECT_FIELD(w, kCreateRequest.width, c.width) << c.name;
        EXPECT_FIELD(w, kCreateRequest.zero76, 0u) << c.name;
        EXPECT_FIELD(w, kCreateRequest.zero80, 0u) << c.name;
        EXPECT_FIELD(w, kCreateRequest.priority, c.priority) << c.name;
        EXPECT_FIELD(w, kCreateRequest.name, c.arrayName) << c.name;
        // Spares are checked before members; an empty spare list checks nothing.
        expectDiskEntries(w, kCreateRequest.spares, c.spares, c.name);
        expectDiskEntries(w, kCreateRequest.members, c.members, c.name);

        const nlohmann::json arrays = testsupport::dumpModel(sim).at("logicalDevices");
        ASSERT_EQ(1u, arrays.size()) << c.name;
        // Capacity counts 2,048 units of 512 bytes per MiB, so RAID5's 4,096 MiB shows as
        // 8,388,608.
        EXPECT_EQ(c.size * 2048, arrays[0].at("capacity").get<std::uint64_t>()) << c.name;
        EXPECT_EQ(arrayId, arrays[0].at("id").get<std::uint64_t>()) << c.name;

        const auto query = sim.runVezer({"-M", "-qa"});
        char id[32];
        // The list shows ids as 0x and sixteen lowercase hex digits, so the id is formatted the
        // same way to find its row.
        std::snprintf(id, sizeof id, "0x%016llx", static_cast<unsigned long long>(arrayId));
        const std::string& out = query.standardOutput;
        const std::size_t row = out.find(id);
        ASSERT_NE(std::string::npos, row) << c.name << "\n" << out;
        // Cuts out the whole line holding the id, from just after the previous newline to the next
        // one. On the first line rfind gives npos, and npos + 1 wraps to 0.
        const std::string line =
            out.substr(out.rfind('\n', row) + 1, out.find('\n', row) - out.rfind('\n', row) - 1);
        // The row must start with array number 1 between spaces.
        EXPECT_EQ(0u, line.find(" 1 ")) << c.name << ": " << line;
        // Spaces on both sides keep RAID1 from matching inside RAID10 or RAID1N.
        EXPECT_NE(std::string::npos, line.find(std::string(" ") + c.shownType + " "))
            << c.name << ": " << line;
    }
}

// What the array list shows of the sizes the rules give.
TEST(CreateCommand, MaxSizeAndSizesShown) {
    // One simulator serves every step and the journal is never cleared, so the create writes
    // accumulate across the runs below.
    testsupport::Simulator sim(
        testsupport::defaultSimulatorOptions(testsupport::testScenario("create_disks.json")));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    // 4,096 MiB largest: 4,294.967296 MB, printed rounded; no create is sent, --zero and --no-sync unchecked.
    auto result = sim.runVezer({"-C", "-r5", "-d", "1", "2", "3", "-ms", "-z", "-ns"});
    EXPECT_EQ("\n\nMaximum Possible Size: 4295 MB\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    // -ms only prints the size: no command-2 write exists.
    EXPECT_TRUE(testsupport::commandWrites(sim, 2).empty());

    // A percentage given first wins over --max-size: the array is created at half the largest size.
    result = sim.runVezer({"-C", "-r0", "-d", "1", "2", "-ps", "50", "-ms"});
    EXPECT_EQ("\n\nSize ignored, using percent size\ncreated successfully\n", result.standardOutput);
    ASSERT_EQ(1u, testsupport::commandWrites(sim, 2).size());
    // Half of the 4,096 MiB largest RAID0 on two disks is 2,048.
    EXPECT_FIELD(testsupport::commandWrites(sim, 2)[0], kCreateRequest.size, 2048u);

    // --size after a percentage is ignored with a notice; before it, silently.
    result = sim.runVezer({"-C", "-r1", "-d", "3", "4", "-ps", "10", "-s", "1000"});
    EXPECT_EQ("\n\nSize ignored, using percent size\ncreated successfully\n", result.standardOutput);
    result = sim.runVezer({"-C", "-r1", "-d", "5", "6", "-s", "1000", "-ps", "10"});
    EXPECT_EQ("\n\ncreated successfully\n", result.standardOutput);
    // RAIDAble takes the whole disk: a size given after the level is ignored with a notice.
    result = sim.runVezer({"-C", "-ra", "-s", "500", "-d", "7"});
    EXPECT_EQ("\n\nSize ignored, RAIDAble will use max size available\ncreated successfully\n",
              result.standardOutput);
    // Four creates in all: the RAID0 above, the two RAID1s and the RAIDAble. Both RAID1s get 10%
    // of 2,048 MiB, 204.8 truncated to 204, whichever order -s and -ps came in. The RAIDAble takes
    // the whole 2,048 MiB disk despite -s 500.
    const auto creates = testsupport::commandWrites(sim, 2);
    ASSERT_EQ(4u, creates.size());
    EXPECT_FIELD(creates[1], kCreateRequest.size, 204u);
    EXPECT_FIELD(creates[2], kCreateRequest.size, 204u);
    EXPECT_FIELD(creates[3], kCreateRequest.size, 2048u);
}

// Command lines the tool refuses before anything is created, on the default scenario (arrays 1-3 on disks
// 1-5, 7 and 8; disk 6 a dedicated spare, disk 9 a global spare, disk 10 a third-party disk).
TEST(CreateCommand, RefusedCommandLines) {
    // One simulator on the default scenario runs every refused line. Nothing may reach the driver
    // as a create, and the model keeps its three arrays.
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    // 32 characters, one over the 31-character limit the refusal names.
    const std::string longName(32, 'n');
    // A negative -sub such as -2 gets the same divisibility refusal as 4. A preferred id is
    // refused when too small, all ones, or already held by array 1.
    static const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"-x"}, "parse error <-x>\n"},
        {{"-r5", "-r0"}, "multiple raid levels specified\n"},
        {{"-r5", "--raid5"}, "duplicate argument <--raid5>\n"},
        {{"-d", "7", "11"}, "error, no RAID type specified\n"},
        {{"-r5"}, "no disks were selected, kxadm -C -? for help\n"},
        {{"-r1", "-d"}, "no disk argument\n"},
        {{"-r1", "-d", "x"}, "parse error <x>\n"},
        {{"-r1", "-d", "7", "100"}, "disk, bad argument <100>\n"},
        {{"-r1", "-d", "7", "7"}, "duplicate disk 7\n"},
        {{"-r1", "-sp", "7", "-d", "11", "7"}, "error, duplicate disk 7\n"},
        {{"-r1", "-d", "7", "11", "-sp", "7"}, "error, duplicate disk 7\n"},
        {{"-r1", "-d", "7", "12"}, "disk 12 not found\n"},
        {{"-r1", "-d", "7", "11", "-sp"}, "no spare disk argument\n"},
        {{"-r1", "-d", "7", "11", "-sp", "-z"}, "missing spare drives\n"},
        {{"-r1", "-d", "7", "11", "-sp", "123"}, "spare disk, bad argument <123>\n"},
        {{"-r5", "-d", "7", "11", "2", "-sp", "1", "3", "4", "5", "6"}, "parse error <6>\n"},
        {{"-r6", "-sp", "3", "-d", "*"}, "spare disk 3 is in array disk list\n"},
        {{"-r6", "-d", "*", "-sp", "3"}, "error, duplicate disk 3\n"},
        {{"-r1", "-d", "10", "11"},
         "Uninitialized disk or disk with unknown state found,\n\t Promise Online, Disk 10.\ndisk 10 not "
         "present or "
         "valid\n"},
        {{"-ra", "-d", "1"}, "--disk 1 is already part of array 1\n"},
        {{"-ra", "-d", "7", "11"}, "--disk must be one for RAIDAble\n"},
        {{"-ra", "-d", "11", "-sp", "7"}, "--spare-disk option not available for RAIDAble\n"},
        {{"-l", "-d", "11", "-p", "5"}, "--priority option not available for LINEAR\n"},
        {{"-v", "-d", "11", "-sub", "2"}, "--sub-member option not available for VOLUME\n"},
        {{"-v", "-d", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, "VOLUME is limited to 8 drives\n"},
        {{"-r0", "-d", "7", "11", "-ns"}, "--no-sync option not available for RAID0\n"},
        {{"-r0", "-d", "7"}, "RAID0 requires at least 2 to 8 drives\n"},
        {{"-r1", "-d", "7", "11", "-sub", "2"}, "--sub-member option not available for RAID1\n"},
        {{"-r1", "-d", "7", "11", "8"}, "RAID1 requires 2 drives\n"},
        {{"-r1n", "-d", "7", "11"}, "RAID1n requires 3 or more drives\n"},
        {{"-r10", "-d", "1", "2", "3"}, "RAID10 must have an even number of 4 to 8 disks\n"},
        {{"-r10n", "-sub", "4", "-d", "1", "2", "3", "4", "5", "7"},
         "number of disks not evenly divisible by sub count\n"},
        {{"-r10n", "-sub", "-2", "-d", "1", "2", "3", "4", "5", "7"},
         "number of disks not evenly divisible by sub count\n"},
        {{"-r10n", "-d", "1", "2", "3", "4", "5", "7"}, "sub-member must be 2 or greater for RAID10n\n"},
        {{"-r5", "-d", "7", "11"}, "must select at least 3 drives for a RAID5, kxadm -C -? for help\n"},
        {{"-r5", "-d", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
         "RAID5 is limited to 8 drives, kxadm -C -? for help\n"},
        {{"-r50", "-sub", "2", "-d", "1", "2", "3", "4", "5", "7"},
         "--sub-member must be 3 or greater for RAID50\n"},
        {{"-r6", "-d", "1", "2", "3"}, "must select at least 4 drives for a RAID6, kxadm -C -? for help\n"},
        {{"-r60", "-sub", "4", "-d", "1", "2", "3", "4", "5", "7", "8"},
         "must select at least 8 drives for a RAID60, kxadm -C -? for help\n"},
        {{"-r1", "-d", "7", "11", "-sub"}, "missing submember\n"},
        {{"-r1", "-d", "7", "11", "-sub", "x"}, "sub memeber, bad argument <x>\n"},
        {{"-r1", "-d", "7", "11", "-s"}, "no size argument\n"},
        {{"-r1", "-d", "7", "11", "-s", "1e3"}, "invalid size argument\n"},
        {{"-r1", "-d", "7", "11", "-s", "99"}, "size must be at least 100MB\n"},
        {{"-r1", "-d", "7", "11", "-s", "12345678901"}, "array size, bad argument <12345678901>\n"},
        {{"-r1", "-d", "7", "11", "-s", "99999999"},
         "size entered is larger than maximum possible size of 139326\n"},
        {{"-r1", "-d", "7", "11", "-ps"}, "missing percent size <1,2...100\n"},
        {{"-r1", "-d", "7", "11", "-ps", "0"}, "invalid size argument\n"},
        {{"-r1", "-d", "7", "11", "-ps", "101"}, "invalid size argument\n"},
        {{"-r1", "-d", "7", "11", "-ms", "-ps", "50"}, "ccannot specify both max size and percent size\n"},
        {{"-r1", "-d", "7", "11", "-ca"}, "missing cache options <nc,r,w,rw>\n"},
        {{"-r1", "-d", "7", "11", "-ca", "rwx"}, "cache option not one of <nc,r,w,rw>\n"},
        {{"-r1", "-d", "7", "11", "-n"}, "missing array name\n"},
        {{"-r1", "-d", "7", "11", "-n", longName},
         "array name limited to 31 characters <" + longName + ">\n"},
        {{"-r1", "-d", "7", "11", "-n", "a,b"}, "characters ^()|=, are not allowed in name string\n"},
        {{"-r1", "-d", "7", "11", "-p"}, "missing task priority\n"},
        {{"-r1", "-d", "7", "11", "-p", "x"}, "priority missing\n"},
        {{"-r1", "-d", "7", "11", "-p", "0010"}, "priority, bad argument <0010>\n"},
        {{"-r1", "-d", "7", "11", "-p", "11"},
         "Priority must be between 1 and 10, with 10 being the highest\n"},
        {{"-r1", "-d", "7", "11", "-pid"}, "missing preferred id\n"},
        {{"-r1", "-d", "7", "11", "-pid", "zz"},
         "id missing, id is a 64bit hex number, exp (0xabcdef9871234748)\n"},
        {{"-r1", "-d", "7", "11", "-pid", "0x12ZZ"}, "invalid hex number 0x12ZZ\n"},
        {{"-r1", "-d", "7", "11", "-pid", "0x000000000000007f"}, "--preferred-id 0x7f not unique enough\n"},
        {{"-r1", "-d", "7", "11", "-pid", "0xffffffffffffffff"},
         "--preferred-id 0xffffffffffffffff can not be -1\n"},
        {{"-r1", "-d", "7", "11", "-pid", "0x4c3eed1ba6990001"}, "Id 0x4c3eed1ba6990001 is already in use\n"},
        {{"-r1", "-d", "7", "11", "-ns", "-z"}, "--no-sync and --zero options can't both be specified\n"},
        {{"-r1", "-d", "7", "11", "-led", "-z"},
         "--leave-existing-data and --zero options can not be specified at the same time\n"},
        // A disk the driver holds as a spare: it refuses to size an array on it.
        {{"-r1", "-d", "9", "11"}, "error determining maximum possible size, check arguments\n"},
    };
    // Each line is refused with exit status 1 and its message after the two leading newlines.
    for (const auto& c : cases) {
        testsupport::expectVezer(sim, withCreate(c.words), "", "\n\n" + c.message, 1);
    }
    EXPECT_TRUE(testsupport::commandWrites(sim, 2).empty());
    EXPECT_EQ(3u, testsupport::dumpModel(sim).at("logicalDevices").size());
}

// Disks 1 to 8 each take a one-disk volume. The ninth create is refused by the tool itself, so the
// journal holds eight creates.
TEST(CreateCommand, EightArraysAreTheLimit) {
    testsupport::Simulator sim(
        testsupport::defaultSimulatorOptions(testsupport::testScenario("create_disks.json")));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    for (int disk = 1; disk <= 8; ++disk) {
        const auto result = sim.runVezer({"-C", "-v", "-d", std::to_string(disk)});
        ASSERT_EQ(0, result.exitStatus) << disk << result.standardOutput;
    }
    const auto result = sim.runVezer({"-C", "-v", "-d", "9"});
    EXPECT_EQ("\n\nerror, maximum of 8 arrays allowed\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
    EXPECT_EQ(8u, testsupport::commandWrites(sim, 2).size());
}

TEST(CreateCommand, DriverStatuses) {
    testsupport::Simulator sim(
        testsupport::defaultSimulatorOptions(testsupport::testScenario("create_disks.json")));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    // Each case injects one status on one command and runs the same RAID1 create on disks 1 and 2.
    // Since none succeeds, the disks stay free for the next case.
    const std::vector<std::string> raid1 = {"-C", "-r1", "-d", "1", "2"};
    // Failures on command 4109 carry their own messages, while both statuses on command 2 give the
    // generic create error.
    static const struct {
        const char* code;
        const char* status;
        const char* message;
    } cases[] = {
        {"4109", "75", "The command failed because one of the drives is displaying SMART errors\n"},
        {"4109", "56", "Support for the selected raid level is disabled\n"},
        {"4109", "40", "error determining maximum possible size, check arguments\n"},
        {"2", "45", "error creating array, check arguments\n"},
        {"2", "3", "error creating array, check arguments\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, sim.ctl({"inject", "--command", c.code, "--status", c.status}).exitStatus);
        const auto result = sim.runVezer(raid1);
        EXPECT_EQ(std::string("\n\n") + c.message, result.standardOutput) << c.code << " " << c.status;
        EXPECT_EQ(1, result.exitStatus) << c.code << " " << c.status;
    }
    // None of the five refusals built an array.
    EXPECT_TRUE(testsupport::dumpModel(sim).at("logicalDevices").empty());

    // Two stale generations: the request is resent on fresh configurations and creates one array.
    testsupport::clearJournal(sim);
    // The journal is cleared first so only this run's creates are counted: two stale refusals plus
    // the accepted resend make three.
    ASSERT_EQ(0, sim.ctl({"stale", "--count", "2"}).exitStatus);
    auto result = sim.runVezer(raid1);
    EXPECT_EQ("\n\ncreated successfully\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    const auto creates = testsupport::commandWrites(sim, 2);
    ASSERT_EQ(3u, creates.size());
    EXPECT_EQ(1u, testsupport::dumpModel(sim).at("logicalDevices").size());

    // Three stale answers: the create fails and nothing is built.
    ASSERT_EQ(0, sim.ctl({"stale", "--count", "3"}).exitStatus);
    // Disks 3 and 4 are used because 1 and 2 now hold the array just made. Three stale answers end
    // the create with the generic error, and the model keeps one array.
    result = sim.runVezer({"-C", "-r1", "-d", "3", "4"});
    EXPECT_EQ("\n\nerror creating array, check arguments\n", result.standardOutput);
    EXPECT_EQ(1u, testsupport::dumpModel(sim).at("logicalDevices").size());
}

// The first simulator lives in its own block so it has stopped before the second starts. Clearing
// scenarioFile makes the restarted model come only from the state file, which must keep the
// array's id and name.
TEST(CreateCommand, StateFileKeepsTheArray) {
    testsupport::TempDir dir;
    auto options = testsupport::defaultSimulatorOptions(testsupport::testScenario("create_disks.json"));
    options.stateFile = dir.file("state.json");
    std::uint64_t id = 0;
    {
        testsupport::Simulator sim(options);
        ASSERT_TRUE(sim.ready()) << sim.startError();
        const auto result = sim.runVezer({"-C", "-r5", "-d", "1", "2", "3", "-n", "Kept"});
        ASSERT_EQ(0, result.exitStatus) << result.standardOutput;
        // The generated id is read from the model so it can be compared after the restart.
        id = testsupport::dumpModel(sim).at("logicalDevices").at(0).at("id").get<std::uint64_t>();
        EXPECT_EQ(0, sim.stop());
    }
    options.scenarioFile.clear();
    testsupport::Simulator restarted(options);
    ASSERT_TRUE(restarted.ready()) << restarted.startError();
    const nlohmann::json arrays = testsupport::dumpModel(restarted).at("logicalDevices");
    ASSERT_EQ(1u, arrays.size());
    EXPECT_EQ(id, arrays[0].at("id").get<std::uint64_t>());
    EXPECT_EQ("Kept", arrays[0].at("name").get<std::string>());
    EXPECT_NE(std::string::npos, restarted.runVezer({"-M", "-qa"}).standardOutput.find("Kept"));
}

}  // namespace
