/*
 * Turns the create command's words into a CreateRequest, one option at a time. parseCreateOptions
 * hands the words and kCreateOptionTable to readOptionWords, which calls readOption for each
 * recognised option with a cursor on the words after it. readOption records a level through
 * chooseLevel, sets a flag, or calls a reader that validates the option's value, stores it and
 * steps the cursor past it. A refusing reader prints one message and returns false. Several
 * readers depend on what earlier options stored: the disk and spare lists check each other for
 * duplicates, and size, percent and max-size look at the level and at each other, so option order
 * changes results.
 */
#include "arrays/create_options.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "arrays/create_levels.h"
#include "config/snapshot.h"
#include "frontend/number_lists.h"
#include "frontend/output.h"
#include "frontend/scales.h"
#include "frontend/snapshot_queries.h"

namespace {

// kCreateMaxDisks is the cap readDiskList enforces; this keeps that cap within the snapshot's
// per-array element table.
static_assert(kCreateMaxDisks <= static_cast<int>(kSnapshotMaxElements),
              "every array the create command makes must fit the snapshot's member table");

// Ids for the options that are not levels. They start above kLevelRaid60 (12), so readOption can
// pick out levels by range before this switch. kOptionUnknown is the id the table gives an
// unrecognised word.
enum CreateOption : std::int32_t {
    kOptionUnknown = -1,
    kOptionSubMember = 13,
    kOptionSpareDisk = 14,
    kOptionDisk = 15,
    kOptionSize = 16,
    kOptionPercentSize = 17,
    kOptionNoSync = 18,
    kOptionCache = 20,
    kOptionMaxSize = 21,
    kOptionName = 22,
    kOptionPriority = 23,
    kOptionPreferredId = 24,
    kOptionLeaveExistingData = 25,
    kOptionZero = 26,
    kOptionScanArray = 27,
};

// Each row gives the short spelling, the long spelling, the id readOption dispatches on, and the
// help text.
const OptionEntry kCreateOptions[] = {
    {"-l", "--linear", kLevelLinear, "Single disk or concatenation of disks"},
    {"-v", "--volume", kLevelVolume, "Single disk or concatenation of disks"},
    {"-ra", "--raidable", kLevelRaidable, "Single disk, RAIDAble"},
    {"-r0", "--raid0", kLevelRaid0, "Stripe of two or more disks"},
    {"-r1", "--raid1", kLevelRaid1, "Mirror of two disks"},
    {"-r1n", "--raid1n", kLevelRaid1n, "Mirror of three or more disks"},
    {"-r10", "--raid10", kLevelRaid10, "Stripe set of mirror sets"},
    {"-r10n", "--raid10n", kLevelRaid10n, "Stripe set of n-way mirror sets"},
    {"-r5", "--raid5", kLevelRaid5, "Stripe set with parity, three to sixteen disks"},
    {"-r50", "--raid50", kLevelRaid50, "Stripe set of RAID5 sets"},
    {"-r6", "--raid6", kLevelRaid6, "Stripe set with dual parity, four to sixteen disks"},
    {"-r60", "--raid60", kLevelRaid60, "Stripe set of RAID6 sets"},
    {"-sub", "--sub-member", kOptionSubMember, "Count of disks in each sub-member of RAID10n or RAID50"},
    {"-sp", "--spare-disk", kOptionSpareDisk, "Spare disk to assign"},
    {"-d", "--disk", kOptionDisk, "Disk list"},
    {"-s", "--size", kOptionSize, "Array size in MB, defaults to largest possible"},
    {"-ps", "--percent-size", kOptionPercentSize, "Array size in max capacity percentage"},
    {"-ns", "--no-sync", kOptionNoSync, "If set no backgound sync of redundant types will be\n%s performed"},
    {"-ca", "--cache", kOptionCache, "Cache setting, defaults to \"rw\""},
    {"-ms", "--max-size", kOptionMaxSize,
     "Prints the maximum possible size for an array, but does\n%s not create an array"},
    {"-n", "--name", kOptionName, "Gives the array a user supplied name"},
    {"-p", "--priority", kOptionPriority, "Set the background initialization task priority"},
    {"-pid", "--preferred-id", kOptionPreferredId,
     "Sets the 64bit array id, defaults to randomly generatend"},
    {"-led", "--leave-existing-data", kOptionLeaveExistingData,
     "Leaves data array of array untouched after the create"},
    {"-z", "--zero", kOptionZero, "Use fast Zero option instead of slower scrub create\n"},
    {"-sa", "--scan-array", kOptionScanArray, "Run background array scan when idle\n"},
};

// A size longer than this many digits is refused even when it fits in 64 bits, so the largest size
// accepted is 9999999999 MB.
constexpr int kMaxSizeDigits = 10;
// Sizes below this are refused, unless the digits overflowed.
constexpr long long kMinimumSizeMb = 100;
constexpr int kMaxPriorityCharacters = 3;
// Least number of set bits a preferred id must have.
constexpr int kMinimumIdBits = 8;
// Any one of these characters in --name refuses it.
constexpr const char* kNameForbidden = "^()|=,";

// Linear search used for the duplicate checks within and across the disk and spare lists.
bool listHas(const int* values, int count, int value) {
    for (int i = 0; i < count; ++i)
        if (values[i] == value) return true;
    return false;
}

}  // namespace

// Only requires that the word begin with a number. No range is tested here, and the value is
// narrowed to int.
bool readSubMemberValue(OptionCursor& w, CreateRequest* r) {
    const char* value = w.next();
    if (value == nullptr || *value == '\0') return refuseOption("missing submember\n");
    long long number = 0;
    if (!beginsWithNumber(value, &number)) return refuseOption("sub memeber, bad argument <%s>\n", value);
    r->subMember = static_cast<int>(number);
    ++w.at;
    return true;
}

// Takes consecutive words that begin with a number, up to kCreateMaxSpares, and stops at the first
// that does not, such as the next option. Each spare is checked against the spares and disks read
// so far, and readDiskList checks disks against spares, so a disk named in both lists is refused
// whichever list comes first. spareCount is not reset, so a second --spare-disk adds to the first
// list.
bool readSpareList(OptionCursor& w, CreateRequest* r) {
    if (w.next() == nullptr) return refuseOption("no spare disk argument\n");
    long long number = 0;
    while (r->spareCount < kCreateMaxSpares && beginsWithNumber(w.next(), &number)) {
        const char* word = w.next();
        if (!isDigitWord(word, 2)) return refuseOption("spare disk, bad argument <%s>\n", word);
        const int disk = static_cast<int>(number);
        if (listHas(r->spares, r->spareCount, disk) || listHas(r->disks, r->diskCount, disk)) {
            print("error, duplicate disk %d\n", disk);
            return false;
        }
        r->spares[r->spareCount++] = disk;
        ++w.at;
    }
    // Also reached when the word after the option is not a number, since the loop then takes
    // nothing.
    if (r->spareCount == 0) return refuseOption("missing spare drives\n");
    return true;
}

bool readDiskList(const ConfigSnapshot& snapshot, OptionCursor& w, CreateRequest* r, bool checkExist) {
    const char* first = w.next();
    if (first == nullptr) return refuseOption("no disk argument\n");
    // Reset here, so a later --disk replaces an earlier list instead of adding to it.
    r->diskCount = 0;
    // "*" takes every disk record whose Type is not "Core" and stops silently at kCreateMaxDisks.
    // The duplicate, spare and too-many checks apply only to a typed list.
    if (std::strcmp(first, "*") == 0) {
        const int disks = diskRecordCount(snapshot);
        for (int i = 0; i < disks && r->diskCount < kCreateMaxDisks; ++i)
            if (std::strcmp(snapshot.Disks[i].Type, "Core") != 0)
                r->disks[r->diskCount++] = snapshot.Disks[i].DeviceRoute;
        ++w.at;
    } else {
        long long number = 0;
        if (!beginsWithNumber(first, &number)) return refuseOption("parse error <%s>\n", first);
        while (r->diskCount < kCreateMaxDisks && beginsWithNumber(w.next(), &number)) {
            const char* word = w.next();
            if (!isDigitWord(word, 2)) return refuseOption("disk, bad argument <%s>\n", word);
            const int disk = static_cast<int>(number);
            if (listHas(r->disks, r->diskCount, disk)) {
                print("duplicate disk %d\n", disk);
                return false;
            }
            if (listHas(r->spares, r->spareCount, disk)) {
                print("error, duplicate disk %d\n", disk);
                return false;
            }
            r->disks[r->diskCount++] = disk;
            ++w.at;
        }
        // An array holds at most as many members as the tool can report: refused before anything is sent.
        if (r->diskCount == kCreateMaxDisks && beginsWithNumber(w.next(), &number))
            return refuseOption("too many disks specified, at most 64\n");
    }
    if (r->diskCount == 0) return refuseOption("missing disk list\n");
    // With checkExist false the existence checks are skipped; readOption passes true.
    if (!checkExist) return true;
    // Both lists are checked before the results are combined, so the spare check runs even when a
    // disk is missing.
    const bool disksFound = checkDisksExist(snapshot, r->disks, r->diskCount);
    const bool sparesFound = checkDisksExist(snapshot, r->spares, r->spareCount);
    return disksFound && sparesFound;
}

namespace {

// With RAIDAble already chosen, the notice prints and the next word is consumed unchecked. --size
// given before the level is parsed as usual, because the level is tested only at this point.
bool readSize(OptionCursor& w, CreateRequest* r) {
    if (r->level == kLevelRaidable) {
        print("Size ignored, RAIDAble will use max size available\n");
        if (w.next() != nullptr) ++w.at;
        return true;
    }
    const char* value = w.next();
    if (value == nullptr) return refuseOption("no size argument\n");
    if (!hasOnlyDigits(value)) return refuseOption("invalid size argument\n");
    if (*value == '\0') return refuseOption("missing array size\n");
    // Digits beyond the 64-bit range read as the largest value; the digit count refuses them below.
    errno = 0;
    const unsigned long long megabytes = std::strtoull(value, nullptr, 10);
    // strtoull saturates and sets ERANGE past 64 bits. Values above INT64_MAX also skip the
    // minimum test, so the signed comparison sees only values that fit. For example, 99 is refused
    // as under 100MB, and 12345678901 is refused as too long.
    const bool overflow = errno == ERANGE || megabytes > static_cast<unsigned long long>(INT64_MAX);
    if (!overflow && static_cast<long long>(megabytes) < kMinimumSizeMb)
        return refuseOption("size must be at least 100MB\n");
    if (std::strlen(value) > kMaxSizeDigits) return refuseOption("array size, bad argument <%s>\n", value);
    r->size = megabytesToDriverUnits(megabytes);
    // The size is still stored. The notice appears only when --percent-size came first, since
    // readPercent says nothing about an earlier --size.
    if (r->percentGiven) print("Size ignored, using percent size\n");
    ++w.at;
    return true;
}

// --max-size followed by --percent-size is refused here, while the reverse order keeps the
// percentage (see readMaxSize). Values from 1 to 100 are accepted.
bool readPercent(OptionCursor& w, CreateRequest* r) {
    if (r->maxSize) return refuseOption("ccannot specify both max size and percent size\n");
    const char* value = w.next();
    if (value == nullptr) return refuseOption("missing percent size <1,2...100\n");
    if (!hasOnlyDigits(value)) return refuseOption("invalid size argument\n");
    long long number = 0;
    if (!beginsWithNumber(value, &number)) return refuseOption("missing array percent size\n");
    if (number < 1 || number > 100) return refuseOption("invalid size argument\n");
    r->percent = static_cast<int>(number);
    r->percentGiven = true;
    ++w.at;
    return true;
}

}  // namespace

// Words match exactly and case-sensitively. "rw" and "wr" both set the two bits that "r" and "w"
// set alone, and "nc" sets neither.
bool readCacheValue(OptionCursor& w, CreateRequest* r) {
    static const struct {
        const char* word;
        std::uint32_t bits;
    } kCacheWords[] = {
        {"nc", 0}, {"r", 0x80000000u}, {"w", 0x40000000u}, {"rw", 0xC0000000u}, {"wr", 0xC0000000u}};
    const char* value = w.next();
    if (value == nullptr) return refuseOption("missing cache options <nc,r,w,rw>\n");
    for (const auto& entry : kCacheWords) {
        if (std::strcmp(value, entry.word) != 0) continue;
        r->cacheBits = entry.bits;
        ++w.at;
        return true;
    }
    return refuseOption("cache option not one of <nc,r,w,rw>\n");
}

namespace {

bool readMaxSize(CreateRequest* r) {
    // A percentage already given wins: the array is created at that share.
    if (r->percentGiven)
        print("Size ignored, using percent size\n");
    else
        r->maxSize = true;
    return true;
}

// kCreateNameCapacity counts the terminating NUL, so a name may be one character shorter; the
// memcpy copies that NUL along with the name.
bool readName(OptionCursor& w, CreateRequest* r) {
    const char* value = w.next();
    if (value == nullptr) return refuseOption("missing array name\n");
    if (std::strlen(value) > kCreateNameCapacity - 1)
        return refuseOption("array name limited to 31 characters <%s>\n", value);
    if (std::strpbrk(value, kNameForbidden) != nullptr)
        return refuseOption("characters ^()|=, are not allowed in name string\n");
    std::memcpy(r->name, value, std::strlen(value) + 1);
    ++w.at;
    return true;
}

}  // namespace

// missingMessage lets each caller word the missing-value refusal. The word must begin with a
// number and pass isDigitWord with a three-character limit before the 1..10 range test;
// driverTaskPriority converts the accepted value before it is stored.
bool readPriorityValue(OptionCursor& w, CreateRequest* r, const char* missingMessage) {
    const char* value = w.next();
    if (value == nullptr) return refuseOption(missingMessage);
    long long number = 0;
    if (!beginsWithNumber(value, &number)) return refuseOption("priority missing\n");
    if (!isDigitWord(value, kMaxPriorityCharacters))
        return refuseOption("priority, bad argument <%s>\n", value);
    if (number < 1 || number > 10)
        return refuseOption("Priority must be between 1 and 10, with 10 being the highest\n");
    r->priority = driverTaskPriority(static_cast<int>(number));
    ++w.at;
    return true;
}

// strtoull with base 16 accepts an optional 0x prefix, and a word with no hex digits, or the value
// 0, is refused. A number wider than 64 bits saturates to all ones; if its characters pass, it
// meets the -1 refusal below.
bool readPreferredIdValue(const ConfigSnapshot& snapshot, OptionCursor& w, CreateRequest* r,
                          const char* missingMessage) {
    const char* value = w.next();
    if (value == nullptr) return refuseOption(missingMessage);
    char* end = nullptr;
    const unsigned long long id = std::strtoull(value, &end, 16);
    if (end == value || id == 0)
        return refuseOption("id missing, id is a 64bit hex number, exp (0xabcdef9871234748)\n");
    // The first two characters are the prefix and are not tested.
    for (std::size_t i = 2; i < std::strlen(value); ++i) {
        if (std::strchr("0123456789abcdefABCDEF", value[i]) == nullptr) {
            print("invalid hex number %s\n", value);
            return false;
        }
    }
    // Refused when any array slot's first part already carries this id.
    const int slots = arraySlotCount(snapshot);
    for (int slot = 0; slot < slots; ++slot) {
        if (firstPart(snapshot.Arrays[slot]).ID == id) {
            print("Id 0x%llx is already in use\n", id);
            return false;
        }
    }
    // For example, 0xff has 8 set bits and passes, while 0x7f has 7 and is refused.
    if (std::popcount(static_cast<std::uint64_t>(id)) < kMinimumIdBits) {
        print("--preferred-id 0x%llx not unique enough\n", id);
        return false;
    }
    if (id == ~0ull) {
        print("--preferred-id 0x%llx can not be -1\n", id);
        return false;
    }
    r->preferredId = id;
    ++w.at;
    return true;
}

namespace {

// Ids 1 to 12 are the levels and go to chooseLevel. Every other id either sets a flag without
// consuming a word or calls a reader that consumes its value. Any id not listed here, including
// kOptionUnknown, returns false.
bool readOption(const ConfigSnapshot& snapshot, std::int32_t option, OptionCursor& w, CreateRequest* r) {
    if (option >= kLevelLinear && option <= kLevelRaid60) return chooseLevel(option, &r->level);
    switch (option) {
        case kOptionSubMember:
            return readSubMemberValue(w, r);
        case kOptionSpareDisk:
            return readSpareList(w, r);
        case kOptionDisk:
            return readDiskList(snapshot, w, r, true);
        case kOptionSize:
            return readSize(w, r);
        case kOptionPercentSize:
            return readPercent(w, r);
        case kOptionNoSync:
            r->noSync = true;
            return true;
        case kOptionCache:
            return readCacheValue(w, r);
        case kOptionMaxSize:
            return readMaxSize(r);
        case kOptionName:
            return readName(w, r);
        case kOptionPriority:
            return readPriorityValue(w, r, "missing task priority\n");
        case kOptionPreferredId:
            return readPreferredIdValue(snapshot, w, r, "missing preferred id\n");
        case kOptionLeaveExistingData:
            r->leaveExistingData = true;
            return true;
        case kOptionZero:
            r->zero = true;
            return true;
        case kOptionScanArray:
            r->scanArray = true;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Built from the option rows; a word matching no row maps to kOptionUnknown.
const OptionTable kCreateOptionTable = makeOptionTable(kCreateOptions, kOptionUnknown);

// The lambda captures snapshot and request by reference, so each option's reader writes into the
// same request in word order.
bool parseCreateOptions(const ConfigSnapshot& snapshot, std::int32_t count, const char* const* words,
                        CreateRequest* request) {
    return readOptionWords(kCreateOptionTable, kOptionUnknown, count, words,
                           [&](std::int32_t option, OptionCursor& cursor) {
                               return readOption(snapshot, option, cursor, request);
                           });
}
