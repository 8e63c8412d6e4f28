/*
 * Handles create-copy. It parses its own option table and creates a destination array flagged as a
 * copy destination with no sync. It then waits for the new array to appear in a reloaded snapshot,
 * matched by its preferred id. Finally it asks the driver to copy the source array into it, naming
 * both by route name. The destination id is drawn before the options are parsed, so --preferred-id
 * replaces it, and waitForArray looks for whichever id ended up in the request. copyOnGroup's
 * snapshot reference and waitForArray's reload touch the same object behind context.snapshot, so
 * slots found before the wait are looked up again after it.
 */
#include "arrays/create_copy_command.h"

#include <cstdlib>
#include <cstring>

#include "api/array_requests.h"
#include "arrays/create_levels.h"
#include "arrays/create_options.h"
#include "arrays/create_steps.h"
#include "channel/kx_status.h"
#include "config/snapshot.h"
#include "frontend/json_run.h"
#include "frontend/number_lists.h"
#include "frontend/option_table.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "frontend/scales.h"
#include "frontend/snapshot_load.h"
#include "frontend/snapshot_queries.h"
#include "platform/platform.h"

namespace {

// These codes share one switch with the level codes, which readOption tests first as the range
// kLevelLinear..kLevelRaid60, so none of them may fall inside that range.
enum CopyOption : std::int32_t {
    kOptionUnknown = -1,
    kOptionSubMember = 13,
    kOptionSpareDisk = 14,
    kOptionDisk = 15,
    kOptionSize = 16,
    kOptionCache = 18,
    kOptionMaxSize = 19,
    kOptionName = 20,
    kOptionPriority = 21,
    kOptionPreferredId = 22,
    kOptionUnlink = 23,
    kOptionArray = 24,
    kOptionScanArray = 25,
};

const OptionEntry kCopyOptions[] = {
    {"-a", "--array", kOptionArray, "Array to copy"},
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
    {"-r6", "--raid6", kLevelRaid6, "Stripe set with parity, three to sixteen disks"},
    {"-r60", "--raid60", kLevelRaid60, "Stripe set of RAID5 sets"},
    {"-sub", "--sub-member", kOptionSubMember, "Count of disks in each sub-member of RAID10n or RAID50"},
    {"-sp", "--spare-disk", kOptionSpareDisk, "Spare disk to assign"},
    {"-d", "--disk", kOptionDisk, "Disk list"},
    {"-s", "--size", kOptionSize, "Array size in MB, defaults to largest possible"},
    {"-ca", "--cache", kOptionCache, "Cache setting, defaults to \"rw\""},
    {"-ms", "--max-size", kOptionMaxSize,
     "Prints the maximum possible size for an array, but does\n%s not create an array"},
    {"-n", "--name", kOptionName, "Gives the array a user supplied name"},
    {"-p", "--priority", kOptionPriority, "Set the copy task priority"},
    {"-pid", "--preferred-id", kOptionPreferredId,
     "Sets the 64bit array id, defaults to randomly generatend"},
    {"-ul", "--unlink", kOptionUnlink, "Unlinks on copy completion"},
    {"-sa", "--scan-array", kOptionScanArray, "Run array scan when idle"},
};

}  // namespace

// Defined outside the anonymous namespace so it can be reached from elsewhere; kOptionUnknown is
// the code a word gets when no entry matches it.
const OptionTable kCopyOptionTable = makeOptionTable(kCopyOptions, kOptionUnknown);

namespace {

constexpr int kMaxArrays = 8;
constexpr int kMaxSizeDigits = 10;
// Ten waits of one second each bound the search for the new array.
constexpr int kWaitAttempts = 10;
constexpr std::uint32_t kWaitMs = 1000;
// The destination is always created without sync and marked as a copy destination; the copy then
// fills it.
constexpr std::uint32_t kDestinationFlags = KX_CREATE_NO_SYNC | KX_CREATE_COPY_DESTINATION;

struct CopyRequest {
    CreateRequest create;
    // -1 means no --array was given; copyOnGroup refuses that case.
    int source = -1;
    bool unlink = false;
};

bool readSource(OptionCursor& c, CopyRequest* r) {
    long long number = 0;
    // The value must begin with a number, pass isDigitWord and lie in 1..kMaxArrays: "3" is taken
    // and "9" is refused.
    if (!beginsWithNumber(c.next(), &number)) return refuseOption("array number missing\n");
    if (!isDigitWord(c.next(), 1) || number < 1 || number > kMaxArrays)
        return refuseOption("invalid array number\n");
    r->source = static_cast<int>(number);
    // Moves the cursor past the value word the option consumed.
    ++c.at;
    return true;
}

bool readSize(OptionCursor& c, CreateRequest* r) {
    const char* value = c.next();
    if (value == nullptr) return refuseOption("no size argument\n");
    // Checks run in this order: digits only, not empty, not zero, then length, so "12345678901"
    // passes the first three and is refused at the length check as 11 digits.
    if (!hasOnlyDigits(value)) return refuseOption("invalid size argument\n");
    if (*value == '\0') return refuseOption("missing array size\n");
    const unsigned long long megabytes = std::strtoull(value, nullptr, 10);
    if (megabytes == 0) return refuseOption("size cannot be 0 or negative\n");
    if (std::strlen(value) > kMaxSizeDigits) {
        print("array size, bad argument <%s>\n", value);
        return false;
    }
    // The size is stored in driver units, like the largest size it is compared against later.
    r->size = megabytesToDriverUnits(megabytes);
    ++c.at;
    return true;
}

bool readName(OptionCursor& c, CreateRequest* r) {
    const char* value = c.next();
    if (value == nullptr) return refuseOption("missing array name\n");
    // At most kCreateNameCapacity - 1 characters, so the memcpy below, which copies the terminator
    // too, fits in name.
    if (std::strlen(value) > kCreateNameCapacity - 1) {
        print("arry name limited to 31 characters <%s>\n", value);
        return false;
    }
    if (std::strchr(value, '^') != nullptr) return refuseOption("character ^ not allowed in name string\n");
    std::memcpy(r->name, value, std::strlen(value) + 1);
    ++c.at;
    return true;
}

bool readOption(const ConfigSnapshot& snapshot, std::int32_t option, OptionCursor& c, CopyRequest* r) {
    CreateRequest* create = &r->create;
    // Level options are taken before the switch and only set the chosen level.
    if (option >= kLevelLinear && option <= kLevelRaid60) return chooseLevel(option, &create->level);
    switch (option) {
        case kOptionArray:
            return readSource(c, r);
        case kOptionSubMember:
            return readSubMemberValue(c, create);
        case kOptionSpareDisk:
            return readSpareList(c, create);
        case kOptionDisk:
            return readDiskList(snapshot, c, create, false);
        case kOptionSize:
            return readSize(c, create);
        case kOptionCache:
            return readCacheValue(c, create);
        case kOptionMaxSize:
            create->maxSize = true;
            return true;
        case kOptionName:
            return readName(c, create);
        case kOptionPriority:
            return readPriorityValue(c, create, "no priority argument\n");
        case kOptionPreferredId:
            return readPreferredIdValue(snapshot, c, create, "no preferred id argument\n");
        case kOptionUnlink:
            r->unlink = true;
            return true;
        case kOptionScanArray:
            create->scanArray = true;
            return true;
        // Any code without a case, including kOptionUnknown, ends the parse with false.
        default:
            return false;
    }
}

// readOptionWords maps each word to a code through the table and hands it to readOption with the
// shared cursor.
bool parseCopyOptions(const ConfigSnapshot& snapshot, std::int32_t count, const char* const* words,
                      CopyRequest* r) {
    return readOptionWords(
        kCopyOptionTable, kOptionUnknown, count, words,
        [&](std::int32_t option, OptionCursor& cursor) { return readOption(snapshot, option, cursor, r); });
}

// The slot whose first part has this id, or -1.
int slotWithId(const ConfigSnapshot& snapshot, std::uint64_t id) {
    // Arrays are matched by the ID of their first part.
    const int slots = arraySlotCount(snapshot);
    for (int slot = 0; slot < slots; ++slot)
        if (firstPart(snapshot.Arrays[slot]).ID == id) return slot;
    return -1;
}

// Waits up to ten seconds for the new array to show, printing a dot for each second it does not. -1 when
// it does not show, or when the configuration has grown past the snapshot (after that load's message).
int waitForArray(const CommandContext& context, std::uint64_t id) {
    // The sleep comes before each load, so even an array that is already present takes at least
    // one second to be found.
    for (int attempt = 0; attempt < kWaitAttempts; ++attempt) {
        platform::sleepMilliseconds(kWaitMs);
        // A failed load ends the wait at once.
        if (!loadCommandSnapshot(context.group, context.snapshot)) return -1;
        const int slot = slotWithId(*context.snapshot, id);
        if (slot >= 0) return slot;
        print(".");
    }
    print("can't find id (0x%012llx) of newly created array\n", static_cast<unsigned long long>(id));
    return -1;
}

int copyOnGroup(const CommandContext& context, const CopyRequest& copy) {
    const ConfigSnapshot& snapshot = *context.snapshot;
    const CreateRequest& r = copy.create;
    LevelLayout layout;
    // create-copy has no no-sync option: the choice never carries it.
    if (!checkCreateCopyLevelRules(snapshot, createLevelChoice(r), &layout)) return 0;
    if (copy.source < 0) {
        print("no array specified for create copy operation\n");
        return 0;
    }
    const int sourceSlot = findArray(snapshot, copy.source);
    if (sourceSlot < 0) {
        print("array %d not found\n", copy.source);
        return 0;
    }
    // A foreign source array ends the command with 0.
    if (isForeignArray(snapshot, sourceSlot, true)) return 0;
    CreateDiskNames names;
    if (!resolveCreateDisks(snapshot, r, &names)) return 0;

    // Scan is the only user choice that reaches the flags; zero and leave-existing-data never do.
    KX_CreateLayout request =
        createLayout(r, layout, names, kDestinationFlags | (r.scanArray ? KX_CREATE_SCAN_ARRAY : 0));
    std::uint64_t largest = 0;
    if (!askLargestSize(context.group, request, false, &largest)) return 0;
    // Here --max-size returns 0 after printing, where createCommand returns 1.
    if (r.maxSize) {
        print("Maximum Possible Size: %llu MB\n",
              static_cast<unsigned long long>(driverUnitsToMegabytes(largest)));
        return 0;
    }
    if (r.size > largest) {
        print("size entered is larger than maximum possible size of %llu\n",
              static_cast<unsigned long long>(driverUnitsToMegabytes(largest)));
        return 0;
    }
    const std::uint64_t capacity = firstPart(snapshot.Arrays[sourceSlot]).Capacity;
    // The source size is rounded up to whole units: a capacity of 3 × kSectorsPerUnit + 1 gives 4
    // units.
    const std::uint64_t sourceSize = (capacity + kSectorsPerUnit - 1) / kSectorsPerUnit;
    // A size of 0 means the source's size.
    const std::uint64_t size = r.size != 0 ? r.size : sourceSize;
    if (size < kMinimumFreeUnits) {
        print("there is insufficient free space (%lluMB) to create the requested array\n",
              static_cast<unsigned long long>(size));
        return 0;
    }
    // A source with an active task is refused only after the size checks above.
    if (hasActiveTask(snapshot, copy.source)) {
        print("can't copy while a task is active\n");
        return 0;
    }
    // The message shows the source capacity rounded down, so it may print one unit less than
    // sourceSize.
    if (size < sourceSize) {
        print("size specified %lluMB is smaller than current size of %lluMB, create copy not possible\n",
              static_cast<unsigned long long>(size),
              static_cast<unsigned long long>(capacity / kSectorsPerUnit));
        return 0;
    }
    char sourceName[KX_ROUTE_NAME_SIZE] = {};
    // No route name is asked for: the destination is found later by its id.
    const std::uint32_t created = KX_ApiCreateLogicalDevice(context.group, request, size, r.name,
                                                            static_cast<std::uint32_t>(std::strlen(r.name)),
                                                            r.priority, 0, 0, r.preferredId, nullptr);
    if (created != KX_STS_SUCCESS) {
        printRequestFailure(created, "error creating array for copy, check arguments\n");
        return 0;
    }
    print("destination array created successfully\n");
    // Waits for r.preferredId, the id that was drawn or given with --preferred-id.
    const int destinationSlot = waitForArray(context, r.preferredId);
    if (destinationSlot < 0) return 0;
    // The source is looked up again because the reload may have moved slots; if it is not found,
    // sourceName stays empty.
    const int reloadedSource = findArray(*context.snapshot, copy.source);
    if (reloadedSource >= 0)
        std::strncpy(sourceName, firstPart(context.snapshot->Arrays[reloadedSource]).Name,
                     KX_ROUTE_NAME_SIZE - 1);
    char destinationName[KX_ROUTE_NAME_SIZE] = {};
    std::strncpy(destinationName, firstPart(context.snapshot->Arrays[destinationSlot]).Name,
                 KX_ROUTE_NAME_SIZE - 1);
    // The copy names both arrays by route name; the unlink word is 1 only with --unlink.
    const std::uint32_t copied = KX_ApiCopyLogicalDevice(context.group, sourceName, destinationName, 0, 0,
                                                         copy.unlink ? 1 : 0, r.priority);
    if (copied != KX_STS_SUCCESS) {
        printRequestFailure(copied, "error starting copy operation\n");
        return 0;
    }
    print("copy started\n");
    // A JSON run's result names the array made: the copy's destination.
    addJsonResultArray(firstPart(context.snapshot->Arrays[destinationSlot]).DeviceRoute);
    return 1;
}

}  // namespace

// Draws a 64-bit id from four 15-bit draws of a linear congruential generator, one per 16-bit
// lane, so bit 15 of each lane is always 0. From seed 0 the first step gives state 2,531,011, and
// 2,531,011 >> 16 = 38, so r1 is 38.
std::uint64_t createCopyDestinationId(std::uint64_t seed, const std::uint64_t* taken, int takenCount) {
    // Only the low 32 bits of the seed are used.
    auto state = static_cast<std::uint32_t>(seed);
    const auto draw = [&state]() -> std::uint64_t {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFFu;
    };
    std::uint64_t id = 0;
    // More rounds than there can be arrays: the generator repeats no id within them.
    for (int round = 0; round <= static_cast<int>(kSnapshotMaxArrays); ++round) {
        const std::uint64_t r1 = draw(), r2 = draw(), r3 = draw(), r4 = draw();
        id = (r1 << 48) | (r2 << 32) | (r3 << 16) | r4;
        bool used = false;
        for (int i = 0; i < takenCount; ++i) used = used || taken[i] == id;
        // If every round draws a taken id, the last one drawn is returned anyway.
        if (!used) break;
    }
    return id;
}

int createCopyCommand(const CommandContext& context, std::int32_t count, const char** words) {
    if (context.group == nullptr || context.snapshot == nullptr) return 0;
    // Commands read a fresh view: the configuration may have moved on since the group was entered.
    if (!loadCommandSnapshot(context.group, context.snapshot)) return 0;
    const ConfigSnapshot& snapshot = *context.snapshot;
    const int slots = arraySlotCount(snapshot);
    std::uint64_t taken[kSnapshotMaxArrays] = {};
    for (int slot = 0; slot < slots; ++slot) taken[slot] = firstPart(snapshot.Arrays[slot]).ID;
    CopyRequest request;
    // The seed is the first array's id, or 0 when there are none, so the same configuration always
    // yields the same drawn id.
    request.create.preferredId = createCopyDestinationId(slots > 0 ? taken[0] : 0, taken, slots);
    // The limit is checked after the id is drawn, before any option is parsed.
    if (snapshot.ArrayCount >= static_cast<std::uint32_t>(kMaxArrays)) {
        print("error, maximum of %d arrays allowed\n", kMaxArrays);
        return 0;
    }
    clearSeenOptions();
    // Parsing comes after the draw so that --preferred-id can override the drawn id.
    if (!parseCopyOptions(snapshot, count, words, &request)) return 0;
    return copyOnGroup(context, request);
}
