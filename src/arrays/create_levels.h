// The twelve RAID levels an array can be created at: their option ids, the driver's type code, how many
// disks and sub-members each takes, and the layout (legs x disks per leg) each gives. The create command
// checks its disk list against these rules; transform and create-copy use the same ones.
#pragma once

#include <cstdint>

struct ConfigSnapshot;

// Level option ids, in the create table's order.
enum CreateLevel : std::int32_t {
    kLevelNone = 0,
    kLevelLinear = 1,
    kLevelVolume = 2,
    kLevelRaidable = 3,
    kLevelRaid0 = 4,
    kLevelRaid1 = 5,
    kLevelRaid1n = 6,
    kLevelRaid10 = 7,
    kLevelRaid10n = 8,
    kLevelRaid5 = 9,
    kLevelRaid50 = 10,
    kLevelRaid6 = 11,
    kLevelRaid60 = 12,
};

// What a level's rules are checked against.
struct LevelChoice {
    std::int32_t level = kLevelNone;
    const int* disks = nullptr;  // disk numbers, in the command line's order
    int diskCount = 0;
    int subMember = 0;  // 0 when not given; compared as unsigned, so a negative count is very large
    bool spares = false;
    bool priority = false;
    bool noSync = false;
};

// The layout and type a valid choice gives.
struct LevelLayout {
    std::uint32_t type = 0;
    std::uint32_t legs = 0;   // SubMemberCount
    std::uint32_t width = 0;  // SubMemberWidth
    bool redundant = false;   // keeps a copy of the data: no-sync is allowed and sent
};

// Checks the choice against its level's rules in the level's order and prints the first rule's message
// that fails: no level, no disks, options the level refuses, disk counts, sub-member counts, and for
// RAIDAble a disk that already belongs to an array of the snapshot. Returns false after the message;
// true with the layout filled.
[[nodiscard]] bool checkLevelRules(const ConfigSnapshot& snapshot, const LevelChoice& choice,
                                   LevelLayout* layout);

// As checkLevelRules, with the transform's rules and messages: no maximum for volume and RAID1n, other
// wording for RAID0, RAID5 and RAID6, no divisibility test for RAID50 and RAID60 (legs = n / s, rounded
// down), priority allowed for every level.
[[nodiscard]] bool checkTransformLevelRules(const ConfigSnapshot& snapshot, const LevelChoice& choice,
                                            LevelLayout* layout);

// As checkLevelRules, with create-copy's rules and messages: no no-sync, no maximum for volume, RAIDAble
// testing spares, priority and sub-member before the count, RAID0 worded as transform, no minimum of six for
// RAID10n, sub-members of three for RAID60.
[[nodiscard]] bool checkCreateCopyLevelRules(const ConfigSnapshot& snapshot, const LevelChoice& choice,
                                             LevelLayout* layout);

// How many disks of the layout hold data (the rest hold parity or mirror copies); each member needs this
// share of the array's size. 0 for an unknown type or an empty layout.
std::uint32_t dataDiskCount(std::uint32_t type, std::uint32_t legs, std::uint32_t width);
