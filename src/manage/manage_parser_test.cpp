/*
 * Tests the manage command parser by running "-M" word lists through parseManageRequest against
 * one small fixture snapshot. Each case compares the exact printed text, the 0 or 1 result and the
 * fields of the filled ManageRequest. The parse helper builds the word array with "-M" at index 0,
 * clears the shared seen-option set and captures everything printed. It therefore must run once
 * per case, or options from an earlier case would be reported as duplicates. A final test calls
 * dispatchManageOperation directly: with no command it prints the option table, and with an
 * unknown command it fails.
 */
#include "manage/manage_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/option_table.h"
#include "frontend/snapshot_fixture_test.h"
#include "manage/manage_command.h"

namespace {

using testfixture::addArray;
using testfixture::addDisk;
using testfixture::printed;

// One controller; the group's own device (route 0), disks 1, 2, 3 and 12; arrays 1, 2 and 5.
std::unique_ptr<ConfigSnapshot> smallSystem() {
    // Starts from an empty snapshot and sets one controller; the "-qa", "-ct *" and flash cases
    // expect this single controller to show up as controller 0.
    auto snapshot = testfixture::emptySnapshot();
    snapshot->ControllerCount = 1;
    // Route 0 is the group's own device. "-d 0" is refused as "disk 0 not found", and "-qa" and
    // "-d *" leave it out, so they yield only 1, 2, 3 and 12.
    addDisk(*snapshot, 0, "Core");
    addDisk(*snapshot, 1);
    addDisk(*snapshot, 2);
    addDisk(*snapshot, 3);
    addDisk(*snapshot, 12);
    // Only arrays 1, 2 and 5 exist, so "-a *" and "-qa" both yield {1, 2, 5}. "-a 9" is refused by
    // the 1 to 8 range check, not because array 9 is absent.
    addArray(*snapshot, 1, "RAID1", 1, 2);
    addArray(*snapshot, 2, "RAID0", 1, 2);
    addArray(*snapshot, 5, "RAID5", 1, 3);
    return snapshot;
}

// What one parse produced: the return value, the captured printed text, and the request as the
// readers left it, even after a refusal.
struct Parsed {
    int result;
    std::string output;
    ManageRequest request;
};

// Parses "-M" followed by args as the manage handler does: a fresh request and a fresh seen-option set.
Parsed parse(const ConfigSnapshot& snapshot, const std::vector<std::string>& args) {
    // parseManageRequest starts reading at index 1, and the bad-argument line echoes words[0],
    // which is why every expected echo begins "-M ".
    std::vector<const char*> words{"-M"};
    // The pointers point into the caller's args strings, which outlive the parse call below.
    for (const std::string& arg : args) words.push_back(arg.c_str());
    Parsed parsed{};
    // request.snapshot is a non-const pointer; the parser reads the snapshot only through the
    // const reference held in ManageParse.
    parsed.request.snapshot = const_cast<ConfigSnapshot*>(&snapshot);
    // Each option may occur once per line, and the seen set is shared state, so without this reset
    // the second case would already fail on its first "-q".
    clearSeenOptions();
    // printed runs the lambda and returns whatever print wrote in the meantime, so messages can be
    // compared byte for byte, trailing "\n" included.
    parsed.output = printed([&] {
        parsed.result =
            parseManageRequest(static_cast<std::int32_t>(words.size()), words.data(), &parsed.request);
    });
    return parsed;
}

// Rebuilds the command line, for example "-M -q -a 1", so a failed expectation names the case that
// broke.
std::string describe(const std::vector<std::string>& args) {
    std::string text = "-M";
    for (const std::string& arg : args) text += " " + arg;
    return text;
}

// "-q", the list option, then word repeated; repeated("-d", 65, "1") gives 67 words after "-M",
// one more disk than the list can hold.
std::vector<std::string> repeated(const std::string& option, int times, const std::string& word) {
    std::vector<std::string> args{"-q", option};
    args.insert(args.end(), static_cast<std::size_t>(times), word);
    return args;
}

// Copies the first count entries of a request's fixed-size list so whole lists can be compared
// with EXPECT_EQ.
std::vector<int> listOf(const int* values, int count) {
    return std::vector<int>(values, values + count);
}

// Some outcomes here are easy to miss. "-ct 0 -qa" prints its complaint but still returns 1. "-q
// -ct -v" accepts an empty controller list. "-d 7 1 9" reports every missing disk before failing.
// "-a * 1" fails at "1" because "*" ends the list. "-p 0010" is refused for its length, not for
// its value.
TEST(ManageParser, Messages) {
    // 31 characters are the most a name may have; the 32-character name gets the "limited to 31"
    // refusal.
    const std::string name31(31, 'n');
    const std::string name32(32, 'n');
    static const struct {
        std::vector<std::string> args;
        std::string output;
        int result;
    } cases[] = {
        // Unknown words, repeats, one command at a time.
        {{"-q", "-zz"}, "bad argument\n-M -q >-zz< \n", 0},
        {{"-q", "-q"}, "duplicate argument <-q>\n", 0},
        {{"-q", "--query"}, "duplicate argument <--query>\n", 0},
        {{"-a", "1", "-a", "2"}, "duplicate argument <-a>\n", 0},
        {{"-as", "-rs"}, "only one command at a time please\n", 0},
        {{"-qa", "-as"}, "only one command at a time please\n", 0},
        {{"-as", "-ca", "r"}, "only one command at a time please\n", 0},
        {{"-q", "-p", "5"}, "only one command at a time please\n", 0},
        // Array lists: one digit, 1 to 8.
        {{"-q", "-a", "9"}, "invalid array number 9\n", 0},
        {{"-q", "-a", "10"}, "invalid array number 10\n", 0},
        {{"-q", "-a", "0"}, "invalid array number 0\n", 0},
        {{"-q", "-a", "3x"}, "invalid array number 3x\n", 0},
        {{"-q", "-a", "1", "-2"}, "invalid array number -2\n", 0},
        {{"-q", "-a", "x"}, "no arrays specified\n", 0},
        {{"-q", "-a", "-v"}, "no arrays specified\n", 0},
        {{"-q", "-a"}, "-a or --array missing array list\n", 0},
        {{"-q", "-a", "*", "1"}, "bad argument\n-M -q -a * >1< \n", 0},
        // Disk lists: one or two digits, and every number names a disk that is not the group's own.
        {{"-q", "-d"}, "-d or --disk missing disk list\n", 0},
        {{"-q", "-d", "-v"}, "no disks specified\n", 0},
        {{"-q", "-d", "123"}, "disk number, bad argument <123>\n", 0},
        {{"-q", "-d", "-1"}, "disk number, bad argument <-1>\n", 0},
        {{"-q", "-d", "+1"}, "disk number, bad argument <+1>\n", 0},
        {{"-q", "-d", "7", "1", "9"}, "disk 7 not found\ndisk 9 not found\n", 0},
        {{"-q", "-d", "0"}, "disk 0 not found\n", 0},
        // Controller lists: one digit; an empty list is accepted.
        {{"-q", "-ct"}, "-ct or --controller missing controller list\n", 0},
        {{"-q", "-ct", "12"}, "controller number, bad argument <12>\n", 0},
        {{"-q", "-ct", "-v"}, "", 1},
        // SMART log lists.
        {{"-sg", "-l"}, "-l or --log-number missing log number\n", 0},
        {{"-sg", "-l", "x"}, "no log specified\n", 0},
        {{"-sg", "-l", "6"}, "SMART logs go from 0-5, <6> is not valid.\n", 0},
        {{"-sg", "-l", "123"}, "log number, bad argument <123>\n", 0},
        {{"-sg", "-at", "-l", "1"}, "can't supply attributes and log number in single SMART command\n", 0},
        {{"-sg", "-l", "1", "-at"}, "can't supply attributes and log number in single SMART command\n", 0},
        // "-qa" after lists.
        {{"-a", "1", "-qa"}, "don't supply array numbers with -qa option\n", 0},
        {{"-d", "1", "-qa"}, "don't supply disk numbers with -qa option\n", 0},
        {{"-ct", "0", "-qa"}, "don't supply controller numbers with -qa option\n", 1},
        // Cache settings.
        {{"-ca"}, "missing cache options <nc,r,w,rw>\n", 0},
        {{"-ca", "x"}, "cache option not one of <nc,r,w,rw>\n", 0},
        {{"-ca", "RW"}, "cache option not one of <nc,r,w,rw>\n", 0},
        {{"-cd"}, "missing disk cache options <nc,r,w,rw>\n", 0},
        {{"-cd", "rx"}, "disk cache option not one of <nc,r,w,rw>\n", 0},
        // Priority: a number, 1 to 10, at most three digits.
        {{"-p"}, "missing priority\n", 0},
        {{"-p", "x"}, "missing priority\n", 0},
        {{"-p", "0"}, "Priority must be between 1 and 10, with 10 being the highest\n", 0},
        {{"-p", "11"}, "Priority must be between 1 and 10, with 10 being the highest\n", 0},
        {{"-p", "-3"}, "Priority must be between 1 and 10, with 10 being the highest\n", 0},
        {{"-p", "99999999999999"}, "Priority must be between 1 and 10, with 10 being the highest\n", 0},
        {{"-p", "0010"}, "priority, bad argument <0010>\n", 0},
        {{"-p", "5x"}, "priority, bad argument <5x>\n", 0},
        // Names.
        {{"-n"}, "missing array name\n", 0},
        {{"-n", name32}, "array name limited to 31 characters <" + name32 + ">\n", 0},
        {{"-n", "a^b"}, "character ^ not allowed in name string\n", 0},
        {{"-n", name31, "-a", "1"}, "", 1},
        // Tasks, scans, SMART polling.
        {{"-t"}, "missing task options <pause,resume,remove>\n", 0},
        {{"-t", "stop"}, "task option not one of <pause,resume,remove>\n", 0},
        {{"-sa"}, "missing scan array option, must be one of <on,off>\n", 0},
        {{"-sa", "yes"}, "bad scan array option, must be one of <on,off>\n", 0},
        {{"-sp"}, "missing SMART polling option <on,off>\n", 0},
        {{"-sp", "1"}, "SMART polling argument must be either <on> or <off>\n", 0},
        // Flash.
        {{"-f"}, "missing flash filename\n", 0},
        {{"-f", "-ff"}, "missing flash filename\n", 0},
        {{"-fr", "-fn", "0"}, "Flash Type Invalid: <0>, should be from 0-15\n", 0},
        {{"-fr", "-fn", "16"}, "Flash Type Invalid: <16>, should be from 0-15\n", 0},
        {{"-fr", "-fn", "-1"}, "Flash Type Invalid: <-1>, should be from 0-15\n", 0},
        {{"-fr", "-fn", "x"}, "Flash Type Invalid: <x>, should be from 0-15\n", 0},
        {{"-fr", "-fn"}, "", 1},
        // WWID.
        {{"-ww"}, "missing wwid\n", 0},
        {{"-ww", "123"}, "wwid missing, wwid is a 64bit hex number, e.g. 0x5000009871234748\n", 0},
        {{"-ww", "0X12"}, "wwid missing, wwid is a 64bit hex number, e.g. 0x5000009871234748\n", 0},
        {{"-fr", "-fn", "99999999999"}, "Flash Type Invalid: <99999999999>, should be from 0-15\n", 0},
        {{"-ww", "0x"}, "wwid missing, wwid is a 64bit hex number, e.g. 0x5000009871234748\n", 0},
        {{"-ww", "0x12zz"}, "wwid missing, wwid is a 64bit hex number, e.g. 0x5000009871234748\n", 0},
        {{"-ww", "0x10000000000000000"},
         "wwid missing, wwid is a 64bit hex number, e.g. 0x5000009871234748\n",
         0},
        // Events.
        {{"-ev"}, "missing num\n", 0},
        {{"-ev", "x"}, "event number, bad argument <x>\n", 0},
        {{"-ev", "-5"}, "event number, bad argument <-5>\n", 0},
        // Language: 0 to 12; a negative index gets the same range message.
        {{"-lang"}, "missing language index\n", 0},
        {{"-lang", "x"}, "missing language index\n", 0},
        {{"-lang", "13"}, "language index must be from 0 to 12\n", 0},
        {{"-lang", "-1"}, "language index must be from 0 to 12\n", 0},
        {{"-lang", "-2147483649"}, "language index must be from 0 to 12\n", 0},
        // Capacities: the lists refuse what they cannot hold.
        {repeated("-d", 64, "1"), "", 1},
        {repeated("-d", 65, "1"), "too many disks specified, at most 64\n", 0},
        {repeated("-ct", 8, "0"), "", 1},
        {repeated("-ct", 9, "0"), "too many controllers specified, at most 8\n", 0},
        {repeated("-a", 256, "1"), "", 1},
        {repeated("-a", 257, "1"), "too many arrays specified, at most 256\n", 0},
        {{"-sg", "-l", "0", "1", "2", "3", "4", "5"}, "", 1},
        {{"-sg", "-l", "0", "1", "2", "3", "4", "5", "5"}, "too many log numbers specified, at most 6\n", 0},
    };
    // One snapshot serves every case, since parsing only reads it.
    auto snapshot = smallSystem();
    for (const auto& c : cases) {
        const Parsed parsed = parse(*snapshot, c.args);
        EXPECT_EQ(c.output, parsed.output) << describe(c.args);
        EXPECT_EQ(c.result, parsed.result) << describe(c.args);
        // Checked for refused lists too: 65 disks or 257 arrays must be refused before the readers
        // write past the request's arrays, so each count stays within its capacity.
        EXPECT_LE(parsed.request.diskCount, kManageMaxDisks) << describe(c.args);
        EXPECT_LE(parsed.request.arrayCount, kManageMaxArrays) << describe(c.args);
        EXPECT_LE(parsed.request.controllerCount, kManageMaxControllers) << describe(c.args);
        EXPECT_LE(parsed.request.smartLogCount, kManageMaxSmartLogs) << describe(c.args);
    }
}

// A default-constructed request, before any option is read. Cases in WhatTheRequestHolds that
// leave a field alone see these values, e.g. a "-ww" case keeps number at 1.
TEST(ManageParser, Defaults) {
    const ManageRequest request;
    EXPECT_EQ(0, request.command);
    EXPECT_EQ(kCacheRead | kCacheWriteBack, request.cacheAttributes);
    EXPECT_EQ(1, request.taskPriority);
    EXPECT_EQ(1, request.number);
    EXPECT_EQ(0, request.language);
    EXPECT_FALSE(request.verbose);
}

// Each case parses one accepted line and then checks only the fields that line should have set.
// The order of options matters in some cases: "-qa" then "-v" gives verbose true, but "-v" then
// "-qa" gives false.
TEST(ManageParser, WhatTheRequestHolds) {
    using Check = std::function<void(const ManageRequest&)>;
    const std::string name31(31, 'n');
    const struct {
        std::vector<std::string> args;
        Check check;
    } cases[] = {
        {{"-qa", "-v"},
         [](const ManageRequest& r) {
             // "-qa" leaves command 3, the query, and fills the array, disk and controller lists
             // from the snapshot.
             EXPECT_EQ(3, r.command);
             // "-qa" overwrites verbose: it is true here only because "-v" comes after it.
             EXPECT_TRUE(r.verbose);
             EXPECT_EQ((std::vector<int>{1, 2, 5}), listOf(r.arrays, r.arrayCount));
             // "-qa" keeps the snapshot's table order (1, 2, 3, 12), while "-d *" below yields
             // descending routes (12, 3, 2, 1).
             EXPECT_EQ((std::vector<int>{1, 2, 3, 12}), listOf(r.disks, r.diskCount));  // table order
             EXPECT_EQ((std::vector<int>{0}), listOf(r.controllers, r.controllerCount));
         }},
        {{"-v", "-qa"}, [](const ManageRequest& r) { EXPECT_FALSE(r.verbose); }},
        {{"-as", "-qa"}, [](const ManageRequest& r) { EXPECT_EQ(3, r.command); }},
        {{"-ct", "0", "-qa"},
         [](const ManageRequest& r) {
             // The listed controller survives "-qa", which only complains about it.
             EXPECT_EQ((std::vector<int>{0}), listOf(r.controllers, r.controllerCount));
         }},
        {{"-q", "-d", "*"},
         [](const ManageRequest& r) {
             EXPECT_EQ((std::vector<int>{12, 3, 2, 1}), listOf(r.disks, r.diskCount));
         }},
        {{"-q", "-a", "*"},
         [](const ManageRequest& r) {
             EXPECT_EQ((std::vector<int>{1, 2, 5}), listOf(r.arrays, r.arrayCount));
         }},
        {{"-q", "-ct", "*"},
         [](const ManageRequest& r) {
             EXPECT_EQ((std::vector<int>{0}), listOf(r.controllers, r.controllerCount));
         }},
        {{"-q", "-a", "1", "2", "-d", "3", "03", "12"},
         [](const ManageRequest& r) {
             EXPECT_EQ((std::vector<int>{1, 2}), listOf(r.arrays, r.arrayCount));
             // "03" reads as disk 3, and a repeated disk is kept, not merged.
             EXPECT_EQ((std::vector<int>{3, 3, 12}), listOf(r.disks, r.diskCount));
         }},
        {{"-p", "10", "-a", "1"}, [](const ManageRequest& r) { EXPECT_EQ(1, r.taskPriority); }},
        {{"-p", "010"}, [](const ManageRequest& r) { EXPECT_EQ(1, r.taskPriority); }},
        {{"-p", "9"}, [](const ManageRequest& r) { EXPECT_EQ(20, r.taskPriority); }},
        {{"-p", "5"},
         [](const ManageRequest& r) {
             // "-p" is an operation of its own (command 15) and stores a mapped value, not the
             // word. The cases shown map 10 to 1, 9 to 20, 5 to 60 and 1 to 99; "010" also gives
             // 1.
             EXPECT_EQ(15, r.command);
             EXPECT_EQ(60, r.taskPriority);
         }},
        {{"-p", "1"}, [](const ManageRequest& r) { EXPECT_EQ(99, r.taskPriority); }},
        {{"-n", name31},
         [name31](const ManageRequest& r) {
             // "-n" is operation 23 and keeps a 31-character name whole.
             EXPECT_EQ(23, r.command);
             EXPECT_EQ(name31, std::string(r.name));
         }},
        {{"-ca", "nc"},
         [](const ManageRequest& r) {
             // "-ca" (command 9) and "-cd" (command 10) both write cacheAttributes; "nc" clears
             // every cache bit.
             EXPECT_EQ(9, r.command);
             EXPECT_EQ(0u, r.cacheAttributes);
         }},
        {{"-ca", "r"}, [](const ManageRequest& r) { EXPECT_EQ(kCacheRead, r.cacheAttributes); }},
        {{"-cd", "w"},
         [](const ManageRequest& r) {
             EXPECT_EQ(10, r.command);
             // Letters combine whatever their order: "wr" sets both bits, like "rw". Upper case
             // and other letters are refused, as Messages shows for "RW" and "rx".
             EXPECT_EQ(kCacheWriteBack, r.cacheAttributes);
         }},
        {{"-cd", "wr"},
         [](const ManageRequest& r) { EXPECT_EQ(kCacheRead | kCacheWriteBack, r.cacheAttributes); }},
        {{"-t", "pause"},
         [](const ManageRequest& r) {
             // "-t" is operation 29; its word picks one of the three task codes stored in
             // taskOperation.
             EXPECT_EQ(29, r.command);
             EXPECT_EQ(kTaskPause, r.taskOperation);
         }},
        {{"-t", "resume"}, [](const ManageRequest& r) { EXPECT_EQ(kTaskResume, r.taskOperation); }},
        {{"-t", "remove"}, [](const ManageRequest& r) { EXPECT_EQ(kTaskRemove, r.taskOperation); }},
        {{"-sa", "on"},
         [](const ManageRequest& r) {
             // "-sa" (command 36) and "-sp" (command 37) turn their on/off word into a bool.
             EXPECT_EQ(36, r.command);
             EXPECT_TRUE(r.scan);
         }},
        {{"-sp", "on"},
         [](const ManageRequest& r) {
             EXPECT_EQ(37, r.command);
             EXPECT_TRUE(r.smartPoll);
         }},
        {{"-sg", "-at"},
         [](const ManageRequest& r) {
             // "-at" stores the single entry 6, one past the 0 to 5 range that a "-l" list
             // accepts, and the two options refuse each other in either order.
             EXPECT_EQ(31, r.command);
             EXPECT_EQ((std::vector<int>{6}), listOf(r.smartLogs, r.smartLogCount));
         }},
        {{"-sg", "-l", "*"},
         [](const ManageRequest& r) {
             // "*" after "-l" gives all six logs, 0 through 5.
             EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), listOf(r.smartLogs, r.smartLogCount));
         }},
        {{"-sg", "-l", "5", "05"},
         [](const ManageRequest& r) {
             // As with disks, "05" reads as 5 and duplicates are kept.
             EXPECT_EQ((std::vector<int>{5, 5}), listOf(r.smartLogs, r.smartLogCount));
         }},
        {{"-f", "image.bin", "-ff", "-fn", "15"},
         [](const ManageRequest& r) {
             // "-f" is operation 35. With one controller in the snapshot and none listed,
             // controller 0 is chosen; "-ff" adds the force flag, and "-fn" stores 15 in the
             // number field that "-ev" also uses.
             EXPECT_EQ(35, r.command);
             EXPECT_EQ(std::string("image.bin"), r.flashFileName);
             EXPECT_EQ((std::vector<int>{0}), listOf(r.controllers, r.controllerCount));
             EXPECT_EQ(kFlashForce, r.flashFlags);
             EXPECT_EQ(15, r.number);
         }},
        {{"-fr"},
         [](const ManageRequest& r) {
             // "-fr" with no file word leaves the name empty and marks the read as having no file.
             EXPECT_EQ(41, r.command);
             EXPECT_EQ(std::string(), r.flashFileName);
             EXPECT_EQ(kFlashReadNoFile, r.flashFlags);
         }},
        {{"-ww", "0x5000009871234748"},
         [](const ManageRequest& r) {
             EXPECT_EQ(43, r.command);
             // All sixteen hexadecimal digits are kept; the next case shows that all ones still
             // fit.
             EXPECT_EQ(0x5000009871234748ull, r.wwid);
         }},
        {{"-ww", "0xFFFFFFFFFFFFFFFF"}, [](const ManageRequest& r) { EXPECT_EQ(~0ull, r.wwid); }},
        // The flash image type is read as an unsigned number: its leading digits.
        {{"-fr", "-fn", "5x"}, [](const ManageRequest& r) { EXPECT_EQ(5, r.number); }},
        {{"-ev", "5"},
         [](const ManageRequest& r) {
             // "-ev" is operation 44 and shares number with "-fn".
             EXPECT_EQ(44, r.command);
             EXPECT_EQ(5, r.number);
         }},
        {{"-lang", "12", "-q", "-a", "1"}, [](const ManageRequest& r) { EXPECT_EQ(12, r.language); }},
        {{"-lang", "0"}, [](const ManageRequest& r) { EXPECT_EQ(0, r.language); }},
        {{"-v"},
         [](const ManageRequest& r) {
             // "-v" alone is accepted with no command; dispatch then prints the option table, as
             // the last test shows.
             EXPECT_EQ(0, r.command);
             EXPECT_TRUE(r.verbose);
         }},
    };
    auto snapshot = smallSystem();
    for (const auto& c : cases) {
        const Parsed parsed = parse(*snapshot, c.args);
        // ASSERT stops at the first refused line and shows what it printed, because the field
        // checks would mean nothing after a refusal.
        ASSERT_EQ(1, parsed.result) << describe(c.args) << ": " << parsed.output;
        SCOPED_TRACE(describe(c.args));
        c.check(parsed.request);
    }
}

// The words after "-fn", "-ev" and "-ww" as each reads them: the flash type by its leading number (what
// follows it does not count), the event number as digits and nothing else up to INT_MAX, the WWID as "0x"
// and one to sixteen hexadecimal digits.
TEST(ManageParser, NumberWordsAsEachOptionReadsThem) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
        // For "-ww" cases this is 1, the default that "-ww" leaves untouched.
        std::int32_t number;  // the shared number field when accepted
        std::uint64_t wwid;
    };
    // "-fn" takes leading blanks, a plus sign and trailing junk, while "-ev" refuses all three.
    // "4294967301" must still be refused: a value cut to 32 bits would become 5 and pass the 0 to
    // 15 check.
    const Case cases[] = {
        {{"-fr", "-fn", "1"}, true, 1, 0},
        {{"-fr", "-fn", "15"}, true, 15, 0},
        {{"-fr", "-fn", "015"}, true, 15, 0},
        {{"-fr", "-fn", "5x"}, true, 5, 0},
        {{"-fr", "-fn", " 7"}, true, 7, 0},
        {{"-fr", "-fn", "+3"}, true, 3, 0},
        {{"-fr", "-fn", "0"}, false, 0, 0},
        {{"-fr", "-fn", "16"}, false, 0, 0},
        {{"-fr", "-fn", "-1"}, false, 0, 0},
        {{"-fr", "-fn", "4294967301"}, false, 0, 0},  // 2^32 + 5 stays out of range
        {{"-fr", "-fn", ""}, false, 0, 0},
        {{"-ev", "0"}, true, 0, 0},
        {{"-ev", "0005"}, true, 5, 0},
        {{"-ev", "2147483647"}, true, 2147483647, 0},
        {{"-ev", "2147483648"}, false, 0, 0},
        {{"-ev", "5x"}, false, 0, 0},
        {{"-ev", "+5"}, false, 0, 0},
        {{"-ev", " 5"}, false, 0, 0},
        {{"-ev", ""}, false, 0, 0},
        {{"-ww", "0x1"}, true, 1, 0x1},
        {{"-ww", "0xaBcDeF0123456789"}, true, 1, 0xABCDEF0123456789ull},
        {{"-ww", "0x00000000000000001"}, false, 0, 0},  // seventeen digits
        {{"-ww", "0X1"}, false, 0, 0},
        {{"-ww", "x1"}, false, 0, 0},
        {{"-ww", "0"}, false, 0, 0},
        {{"-ww", ""}, false, 0, 0},
    };
    auto snapshot = smallSystem();
    for (const Case& c : cases) {
        const Parsed parsed = parse(*snapshot, c.args);
        SCOPED_TRACE(describe(c.args));
        EXPECT_EQ(c.accepted ? 1 : 0, parsed.result) << parsed.output;
        if (!c.accepted) {
            // Every refused value here is the last word of its line, which the "-fn" and "-ev"
            // messages echo between angle brackets.
            const std::string& word = c.args.back();
            // The "-ww" refusal is one fixed text that does not echo the word.
            const std::string refusal =
                c.args[0] == "-fr"   ? "Flash Type Invalid: <" + word + ">, should be from 0-15\n"
                : c.args[0] == "-ev" ? "event number, bad argument <" + word + ">\n"
                                     : "wwid missing, wwid is a 64bit hex number, e.g. 0x5000009871234748\n";
            EXPECT_EQ(refusal, parsed.output);
            continue;
        }
        // Both fields are checked each time, so an option that writes the other one's field would
        // fail: wwid must stay 0 outside "-ww", and number must stay 1 inside it.
        EXPECT_EQ(c.number, parsed.request.number);
        EXPECT_EQ(c.wwid, parsed.request.wwid);
    }
}

// "-f" and "-fr" pick controller 0 only when the group has exactly one controller and none was listed.
TEST(ManageParser, FlashControllerChoice) {
    auto snapshot = smallSystem();
    // A listed controller is kept as given; the one-controller default applies only when the list
    // is empty.
    EXPECT_EQ((std::vector<int>{3}), [&] {
        const Parsed parsed = parse(*snapshot, {"-ct", "3", "-f", "image.bin"});
        return listOf(parsed.request.controllers, parsed.request.controllerCount);
    }());
    // With no controllers in the group there is none to pick, so the list stays empty.
    snapshot->ControllerCount = 0;
    const Parsed none = parse(*snapshot, {"-fr", "out.bin"});
    EXPECT_EQ(0, none.request.controllerCount);
}

TEST(ManageDispatch, NoOperationListsTheOptionsAndAnUnknownOneFails) {
    auto snapshot = smallSystem();
    // A default request carries command 0, so dispatch has no operation to run.
    ManageRequest request;
    request.snapshot = snapshot.get();
    // With no command, dispatch prints the option table and returns 1; the empty
    // ManageOutsideOperations supplies no outside routines.
    const std::string table =
        printed([&] { EXPECT_EQ(1, dispatchManageOperation(request, ManageOutsideOperations{})); });
    // Position 0 shows the table starts with the "-q" row, whose description wraps onto an
    // indented second line.
    EXPECT_EQ(0u, table.find(
                      "-q    --query               - Lists information for specific controllers, disks, and\n"
                      "                              arrays\n"));
    // The leading "\n" shows the "-lang" row starts a line of its own.
    EXPECT_NE(std::string::npos,
              table.find("\n-lang --language            - Language locale to use for display.\n"));

    // 999 matches no operation, so dispatch prints one line and returns 0.
    request.command = 999;  // an id no operation carries
    EXPECT_EQ("operation not supported by this build\n",
              printed([&] { EXPECT_EQ(0, dispatchManageOperation(request, ManageOutsideOperations{})); }));
}

}  // namespace
