/*
 * Checks a command's chosen RAID level and disk list against that command's rule table and, when
 * every rule passes, turns the choice into the driver's type code and a legs x width layout. Each
 * public check looks up its own table's row with findIn and hands it to checkRules. checkRules
 * refuses a missing row or an empty disk list, then runs the row's rules in order through passes
 * and stops at the first one that prints a message. Only the rule tables differ between create,
 * transform and create-copy; all three read the same kLevelShapes row for the refusal name, type
 * code, geometry and redundancy. dataDiskCount works on a layout filled this way.
 */
#include "arrays/create_levels.h"

#include "api/array_requests.h"
#include "frontend/output.h"
#include "frontend/snapshot_queries.h"

namespace {

// One rule of a level; a level's rules run in the order its table row lists them.
enum class Rule {
    // Value 0, so every slot a row leaves unlisted in its rules array reads as kEnd and stops the
    // loop in checkRules.
    kEnd,
    kNoSpares,     // --spare-disk refused
    kNoPriority,   // --priority refused
    kNoSubMember,  // --sub-member refused
    kNoSync,       // --no-sync refused
    kExtras,       // the four above, in that order
    kCopyExtras,   // the first three: create-copy has no no-sync
    kAtLeast,      // n >= minimum, else countMessage
    kAtMost,       // n <= maximum, else limitMessage
    kEvenRange,    // n even and within minimum..maximum, else countMessage
    kSubAtLeast,   // s >= subMinimum, else subMessage
    kDivisible,    // n a multiple of s
    kOneDisk,      // n == 1, else countMessage
    kNotMember,    // the disk belongs to no array
};

// How fillLayout splits n disks, with s the sub-member count, into legs x disks per leg: kSpan n x
// 1, kOne 1 x 1, kMirror 1 x 2, kLegOfAll 1 x n, kPairs n/2 x 2, kLegsOfSub n/s x s.
enum class Geometry { kSpan, kOne, kMirror, kLegOfAll, kPairs, kLegsOfSub };

// What a level is, whichever command asks for it.
struct LevelShape {
    std::int32_t level;
    const char* name;  // as the refusal messages spell it
    // The driver's type code, copied into the layout and later switched on by dataDiskCount.
    std::uint32_t type;
    Geometry geometry;
    // Copied into LevelLayout::redundant; true for every mirror and parity level in the table.
    bool redundant;
};

// Shared by all three commands. checkRules looks a level up here only after finding its rule row
// and does not test for a miss, so every level in a rule table needs a row here; all twelve levels
// have one.
constexpr LevelShape kLevelShapes[] = {
    {kLevelLinear, "LINEAR", LD_TYPE_VOLUME, Geometry::kSpan, false},
    {kLevelVolume, "VOLUME", LD_TYPE_VOLUME, Geometry::kSpan, false},
    {kLevelRaidable, "RAIDAble", LD_TYPE_RAIDABLE, Geometry::kOne, false},
    {kLevelRaid0, "RAID0", LD_TYPE_STRIPE_MIRROR, Geometry::kSpan, false},
    {kLevelRaid1, "RAID1", LD_TYPE_STRIPE_MIRROR, Geometry::kMirror, true},
    {kLevelRaid1n, "RAID1n", LD_TYPE_STRIPE_MIRROR, Geometry::kLegOfAll, true},
    {kLevelRaid10, "RAID10", LD_TYPE_STRIPE_MIRROR, Geometry::kPairs, true},
    {kLevelRaid10n, "RAID10n", LD_TYPE_STRIPE_MIRROR, Geometry::kLegsOfSub, true},
    {kLevelRaid5, "RAID5", LD_TYPE_PARITY, Geometry::kLegOfAll, true},
    {kLevelRaid50, "RAID50", LD_TYPE_PARITY, Geometry::kLegsOfSub, true},
    {kLevelRaid6, "RAID6", LD_TYPE_DUAL_PARITY, Geometry::kLegOfAll, true},
    {kLevelRaid60, "RAID60", LD_TYPE_DUAL_PARITY, Geometry::kLegsOfSub, true},
};

// One command's rules for a level; they run in the order the row lists them.
struct LevelRules {
    std::int32_t level;
    // Read only by kAtLeast and kEvenRange.
    int minimum;
    // Read only by kAtMost and kEvenRange. It is 0 in rows with no upper limit, and none of those
    // rows lists either rule.
    int maximum;
    // Least sub-member count, read only by kSubAtLeast; 0 in rows without sub-members.
    int subMinimum;
    // Up to six rules. The elements a row does not list are value-initialized to kEnd.
    Rule rules[6];
    // Printed verbatim by kAtLeast, kEvenRange and kOneDisk; every row that lists one of these
    // rules sets it.
    const char* countMessage = nullptr;
    const char* limitMessage = nullptr;
    const char* subMessage = nullptr;
};

// One wording for every kDivisible failure, shared by all three tables.
constexpr const char* kNotDivisible = "number of disks not evenly divisible by sub count\n";

// The rows are kept one level to a line or two, to be read side by side.
// clang-format off
const LevelRules kCreateLevels[] = {
    {kLevelLinear, 1, 0, 0, {Rule::kExtras}},
    {kLevelVolume, 1, 8, 0, {Rule::kExtras, Rule::kAtMost}, nullptr, "VOLUME is limited to 8 drives\n"},
    {kLevelRaidable, 1, 1, 0, {Rule::kOneDisk, Rule::kExtras, Rule::kNotMember},
     "--disk must be one for RAIDAble\n"},
    {kLevelRaid0, 2, 8, 0, {Rule::kExtras, Rule::kAtLeast, Rule::kAtMost},
     "RAID0 requires at least 2 to 8 drives\n", "RAID0 requires at least 2 to 8 drives\n"},
    {kLevelRaid1, 2, 2, 0, {Rule::kNoSubMember, Rule::kAtLeast, Rule::kAtMost},
     "RAID1 requires 2 drives\n", "RAID1 requires 2 drives\n"},
    {kLevelRaid1n, 3, 8, 0, {Rule::kNoSubMember, Rule::kAtLeast, Rule::kAtMost},
     "RAID1n requires 3 or more drives\n", "RAID1n is limited to 8 drives\n"},
    {kLevelRaid10, 4, 8, 0, {Rule::kEvenRange, Rule::kNoSubMember},
     "RAID10 must have an even number of 4 to 8 disks\n"},
    {kLevelRaid10n, 6, 0, 2, {Rule::kAtLeast, Rule::kSubAtLeast, Rule::kDivisible},
     "RAID10n requires a minimum of 6 disks\n", nullptr, "sub-member must be 2 or greater for RAID10n\n"},
    {kLevelRaid5, 3, 8, 0, {Rule::kAtLeast, Rule::kAtMost, Rule::kNoSubMember},
     "must select at least 3 drives for a RAID5, kxadm -C -? for help\n",
     "RAID5 is limited to 8 drives, kxadm -C -? for help\n"},
    {kLevelRaid50, 6, 0, 3, {Rule::kAtLeast, Rule::kSubAtLeast, Rule::kDivisible},
     "must select at least 6 drives for a RAID50, kxadm -C -? for help\n", nullptr,
     "--sub-member must be 3 or greater for RAID50\n"},
    {kLevelRaid6, 4, 16, 0, {Rule::kAtLeast, Rule::kAtMost, Rule::kNoSubMember},
     "must select at least 4 drives for a RAID6, kxadm -C -? for help\n",
     "RAID6 is limited to 16 drives, kxadm -C -? for help\n"},
    {kLevelRaid60, 8, 0, 4, {Rule::kAtLeast, Rule::kSubAtLeast, Rule::kDivisible},
     "must select at least 8 drives for a RAID60, kxadm -C -? for help\n", nullptr,
     "--sub-member must be 4 or greater for RAID60\n"},
};

// The transform's own wording and limits: volume and RAID1n without a maximum, RAID50 and RAID60 without a
// divisibility test (the disks beyond whole sub-members are left out), priority allowed for every level.
const LevelRules kTransformLevels[] = {
    {kLevelLinear, 1, 0, 0, {Rule::kNoSubMember}},
    {kLevelVolume, 1, 0, 0, {Rule::kNoSubMember}},
    {kLevelRaidable, 1, 1, 0, {Rule::kNoSubMember, Rule::kOneDisk, Rule::kNotMember},
     "--disk must be one for RAIDAble\n"},
    {kLevelRaid0, 2, 8, 0, {Rule::kNoSubMember, Rule::kAtLeast, Rule::kAtMost},
     "RAID0 requires at least two drives\n", "RAID0 allows a maximum of eight drives\n"},
    {kLevelRaid1, 2, 2, 0, {Rule::kNoSubMember, Rule::kAtLeast, Rule::kAtMost},
     "RAID1 requires 2 drives\n", "RAID1 requires 2 drives\n"},
    {kLevelRaid1n, 3, 0, 0, {Rule::kNoSubMember, Rule::kAtLeast}, "RAID1n requires 3 or more drives\n"},
    {kLevelRaid10, 4, 8, 0, {Rule::kEvenRange, Rule::kNoSubMember},
     "RAID10 must have an even number of 4 to 8 disks\n"},
    {kLevelRaid10n, 6, 0, 2, {Rule::kAtLeast, Rule::kSubAtLeast, Rule::kDivisible},
     "RAID10n requires a minimum of 6 disks\n", nullptr, "sub-member must be 2 or greater for RAID10n\n"},
    {kLevelRaid5, 3, 8, 0, {Rule::kAtLeast, Rule::kNoSubMember, Rule::kAtMost},
     "RAID5 requires at least 3 disks\n", "RAID5 allows a maximum of 8 drives\n"},
    {kLevelRaid50, 6, 0, 3, {Rule::kAtLeast, Rule::kSubAtLeast},
     "RAID50 requires at least 6 disks\n", nullptr, "--sub-member must be 3 or greater for RAID50\n"},
    {kLevelRaid6, 4, 16, 0, {Rule::kAtLeast, Rule::kNoSubMember, Rule::kAtMost},
     "RAID6 requires at least 4 disks\n", "RAID6 allows a maximum of 16 drives\n"},
    {kLevelRaid60, 8, 0, 4, {Rule::kAtLeast, Rule::kSubAtLeast},
     "RAID60 requires at least 8 disks\n", nullptr, "--sub-member must be 4 or greater for RAID60\n"},
};

// Create-copy: the create rules without no-sync, volume without a maximum, RAIDAble testing the options
// before the count, RAID0 worded as transform, RAID10n without the minimum of six, RAID60 from s = 3.
const LevelRules kCreateCopyLevels[] = {
    {kLevelLinear, 1, 0, 0, {Rule::kCopyExtras}},
    {kLevelVolume, 1, 0, 0, {Rule::kCopyExtras}},
    {kLevelRaidable, 1, 1, 0, {Rule::kCopyExtras, Rule::kOneDisk, Rule::kNotMember},
     "--disk must be one for RAIDAble\n"},
    {kLevelRaid0, 2, 8, 0, {Rule::kCopyExtras, Rule::kAtLeast, Rule::kAtMost},
     "RAID0 requires at least two drives\n", "RAID0 allows a maximum of eight drives\n"},
    {kLevelRaid1, 2, 2, 0, {Rule::kNoSubMember, Rule::kAtLeast, Rule::kAtMost},
     "RAID1 requires 2 drives\n", "RAID1 requires 2 drives\n"},
    {kLevelRaid1n, 3, 8, 0, {Rule::kNoSubMember, Rule::kAtLeast, Rule::kAtMost},
     "RAID1n requires 3 or more drives\n", "RAID1n is limited to 8 drives\n"},
    {kLevelRaid10, 4, 8, 0, {Rule::kEvenRange, Rule::kNoSubMember},
     "RAID10 must have an even number of 4 to 8 disks\n"},
    {kLevelRaid10n, 1, 0, 2, {Rule::kSubAtLeast, Rule::kDivisible},
     nullptr, nullptr, "sub-member must be 2 or greater for RAID10n\n"},
    {kLevelRaid5, 3, 8, 0, {Rule::kAtLeast, Rule::kAtMost, Rule::kNoSubMember},
     "must select at least 3 drives for a RAID5, kxadm -CC -? for help\n",
     "RAID5 is limited to 8 drives, kxadm -CC -? for help\n"},
    {kLevelRaid50, 6, 0, 3, {Rule::kAtLeast, Rule::kSubAtLeast, Rule::kDivisible},
     "must select at least 6 drives for a RAID50, kxadm -CC -? for help\n", nullptr,
     "--sub-member must be 3 or greater for RAID50\n"},
    {kLevelRaid6, 4, 16, 0, {Rule::kAtLeast, Rule::kAtMost, Rule::kNoSubMember},
     "must select at least 4 drives for a RAID6, kxadm -CC -? for help\n",
     "RAID6 is limited to 16 drives, kxadm -CC -? for help\n"},
    {kLevelRaid60, 8, 0, 3, {Rule::kAtLeast, Rule::kSubAtLeast, Rule::kDivisible},
     "must select at least 8 drives for a RAID60, kxadm -CC -? for help\n", nullptr,
     "--sub-member must be 3 or greater for RAID60\n"},
};
// clang-format on

template <typename Row, std::size_t N>
const Row* findIn(const Row (&table)[N], std::int32_t level) {
    // Linear search over at most twelve rows. A level absent from the table, such as kLevelNone,
    // yields nullptr, which checkRules reports as no RAID type.
    for (const Row& row : table)
        if (row.level == level) return &row;
    return nullptr;
}

// Returns true when the option was not given, so the rule passes. When it was given, it prints for
// example "--priority option not available for LINEAR" and fails.
bool refuse(bool given, const char* option, const char* level) {
    if (given) print("%s option not available for %s\n", option, level);
    return !given;
}

// The RAIDAble disk must not back an element of any array.
bool notArrayMember(const ConfigSnapshot& snapshot, int disk) {
    // Each slot's array is named by the DeviceRoute of its first part, and that number is the one
    // the message reports.
    const int slots = arraySlotCount(snapshot);
    for (int slot = 0; slot < slots; ++slot) {
        const int array = firstPart(snapshot.Arrays[slot]).DeviceRoute;
        if (isArrayMember(snapshot, array, disk)) {
            print("--disk %d is already part of array %d\n", disk, array);
            return false;
        }
    }
    return true;
}

// Tests one rule. Each failing case prints exactly one message before returning false, and the
// composite rules reuse the single-option cases.
bool passes(Rule rule, const LevelRules& rules, const char* name, const ConfigSnapshot& snapshot,
            const LevelChoice& choice) {
    const int n = choice.diskCount;
    // A negative count becomes a huge value here. For example, s = -1 passes kSubAtLeast, then
    // fails kDivisible because 6 % UINT_MAX is 6.
    const auto sub = static_cast<unsigned>(choice.subMember);
    switch (rule) {
        case Rule::kNoSpares:
            return refuse(choice.spares, "--spare-disk", name);
        case Rule::kNoPriority:
            return refuse(choice.priority, "--priority", name);
        case Rule::kNoSubMember:
            return refuse(choice.subMember != 0, "--sub-member", name);
        case Rule::kNoSync:
            return refuse(choice.noSync, "--no-sync", name);
        // The && chain stops at the first refused option, so only that option is reported: spares,
        // then priority, then sub-member, then no-sync.
        case Rule::kExtras:
            return passes(Rule::kNoSpares, rules, name, snapshot, choice) &&
                   passes(Rule::kNoPriority, rules, name, snapshot, choice) &&
                   passes(Rule::kNoSubMember, rules, name, snapshot, choice) &&
                   passes(Rule::kNoSync, rules, name, snapshot, choice);
        // As kExtras without the no-sync test.
        case Rule::kCopyExtras:
            return passes(Rule::kNoSpares, rules, name, snapshot, choice) &&
                   passes(Rule::kNoPriority, rules, name, snapshot, choice) &&
                   passes(Rule::kNoSubMember, rules, name, snapshot, choice);
        case Rule::kAtLeast:
            if (n >= rules.minimum) return true;
            print("%s", rules.countMessage);
            return false;
        case Rule::kAtMost:
            if (n <= rules.maximum) return true;
            print("%s", rules.limitMessage);
            return false;
        // With the RAID10 limits 4..8, n = 6 passes, while n = 5 or n = 10 prints countMessage.
        case Rule::kEvenRange:
            if (n >= rules.minimum && n <= rules.maximum && n % 2 == 0) return true;
            print("%s", rules.countMessage);
            return false;
        case Rule::kSubAtLeast:
            if (sub >= static_cast<unsigned>(rules.subMinimum)) return true;
            print("%s", rules.subMessage);
            return false;
        // Every row listing this rule puts kSubAtLeast before it, so s is at least 2 whenever the
        // remainder is taken. For example, n = 9 with s = 3 passes, and n = 8 with s = 3 fails.
        case Rule::kDivisible:
            if (static_cast<unsigned>(n) % sub == 0) return true;
            print("%s", kNotDivisible);
            return false;
        case Rule::kOneDisk:
            if (n == 1) return true;
            print("%s", rules.countMessage);
            return false;
        case Rule::kNotMember:
            // disks[0] exists because checkRules refuses a null or empty list before any rule
            // runs.
            return notArrayMember(snapshot, choice.disks[0]);
        // Not reached from checkRules, which stops at kEnd; it falls through to true.
        case Rule::kEnd:
            break;
    }
    return true;
}

// Sets type and redundancy from the shape, then legs and width from the geometry. For example,
// RAID50 with n = 9 and s = 3 gives 3 legs of 3, and RAID10 with n = 6 gives 3 pairs. Where no
// divisibility rule ran, as in transform's RAID50 and RAID60, n / s rounds down: n = 7 with s = 3
// gives 2 legs, and one disk is left out.
void fillLayout(const LevelShape& shape, const LevelChoice& choice, LevelLayout* layout) {
    const auto n = static_cast<std::uint32_t>(choice.diskCount);
    const auto sub = static_cast<std::uint32_t>(choice.subMember);
    layout->type = shape.type;
    layout->redundant = shape.redundant;
    switch (shape.geometry) {
        case Geometry::kSpan:
            layout->legs = n, layout->width = 1;
            break;
        case Geometry::kOne:
            layout->legs = 1, layout->width = 1;
            break;
        case Geometry::kMirror:
            layout->legs = 1, layout->width = 2;
            break;
        case Geometry::kLegOfAll:
            layout->legs = 1, layout->width = n;
            break;
        case Geometry::kPairs:
            layout->legs = n / 2, layout->width = 2;
            break;
        case Geometry::kLegsOfSub:
            layout->legs = n / sub, layout->width = sub;
            break;
    }
}

// The common refusals come first, in this order: no row for the level, then no disks; only after
// both pass do the row's own rules run. layout is written only when every rule passes, so after a
// refusal the caller's layout keeps its earlier contents.
bool checkRules(const ConfigSnapshot& snapshot, const LevelRules* rules, const char* noDisks,
                const LevelChoice& choice, LevelLayout* layout) {
    if (rules == nullptr) {
        print("error, no RAID type specified\n");
        return false;
    }
    if (choice.diskCount <= 0 || choice.disks == nullptr) {
        print("%s", noDisks);
        return false;
    }
    // Always found, because each level with a rule row also has a shape row.
    const LevelShape* shape = findIn(kLevelShapes, rules->level);
    // Stops at the first kEnd; a failing rule has already printed its message by the time false is
    // returned.
    for (Rule rule : rules->rules) {
        if (rule == Rule::kEnd) break;
        if (!passes(rule, *rules, shape->name, snapshot, choice)) return false;
    }
    fillLayout(*shape, choice, layout);
    return true;
}

}  // namespace

// Create's table. kLevelNone, or any id outside the table, prints the no-RAID-type error.
bool checkLevelRules(const ConfigSnapshot& snapshot, const LevelChoice& choice, LevelLayout* layout) {
    return checkRules(snapshot, findIn(kCreateLevels, choice.level),
                      "no disks were selected, kxadm -C -? for help\n", choice, layout);
}

// Create-copy's table; its no-disks message points to the -CC help.
bool checkCreateCopyLevelRules(const ConfigSnapshot& snapshot, const LevelChoice& choice,
                               LevelLayout* layout) {
    return checkRules(snapshot, findIn(kCreateCopyLevels, choice.level),
                      "no disks were selected, kxadm -CC -? for help\n", choice, layout);
}

// Transform's table; its no-disks message points to the -T help.
bool checkTransformLevelRules(const ConfigSnapshot& snapshot, const LevelChoice& choice,
                              LevelLayout* layout) {
    return checkRules(snapshot, findIn(kTransformLevels, choice.level),
                      "no disks were selected, kxadm -T -? for help\n", choice, layout);
}

// A few results from the cases below: RAID50 as 3 legs of 3 gives 3 x 2 = 6, RAID6 as 1 leg of 5
// gives 3, RAID10 as 3 pairs gives 3, RAID1 gives 1, and a 4-disk RAID0 gives 4.
std::uint32_t dataDiskCount(std::uint32_t type, std::uint32_t legs, std::uint32_t width) {
    switch (type) {
        case LD_TYPE_VOLUME:
        case LD_TYPE_RAIDABLE:
            return legs * width;
        case LD_TYPE_STRIPE_MIRROR:
            return legs;  // each leg is one disk of a stripe or one mirror set holding one copy
        case LD_TYPE_PARITY:
            // The guard keeps width 0 from wrapping width - 1 to a huge count; widths of 0 or 1
            // give 0.
            return width > 1 ? legs * (width - 1) : 0;
        case LD_TYPE_DUAL_PARITY:
            // Likewise, widths 0 to 2 give 0 rather than a wrapped width - 2.
            return width > 2 ? legs * (width - 2) : 0;
        default:
            return 0;
    }
}
