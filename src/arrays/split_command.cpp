/*
 * Parses the split command's words into a request against a freshly loaded snapshot, checks it
 * against that snapshot, and asks the driver to split the chosen mirrored array. splitCommand
 * reloads the snapshot and clears the seen-option record before parseSplitOptions fills a
 * SplitRequest. splitOnGroup then runs its checks in a fixed order, each stopping with one
 * message. An advanced split orders and names the selected disks through selectAdvanced and must
 * pass evenSelection; a default split sends no disks and leaves the choice to the driver. After
 * success the group is rescanned and, in a JSON run, the new arrays are added to the result.
 */
#include "arrays/split_command.h"

#include <cstring>

#include "api/array_requests.h"
#include "api/controller_requests.h"
#include "arrays/result_arrays.h"
#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "channel/os_mapping.h"
#include "config/snapshot.h"
#include "frontend/number_lists.h"
#include "frontend/option_table.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "frontend/snapshot_load.h"
#include "frontend/snapshot_queries.h"

namespace {

// kOptionUnknown is given to makeOptionTable for words the table lacks, and it falls to the
// default branch of parseSplitOptions.
enum SplitOption : std::int32_t {
    kOptionUnknown = -1,
    kOptionArray = 1,
    kOptionDisk = 2,
    kOptionNoHide = 3,
    kOptionDefault = 4,
};

const OptionEntry kSplitOptions[] = {
    {"-a", "--array", kOptionArray, "Array number to split"},
    {"-d", "--disk", kOptionDisk, "Disks to split off"},
    {"-nh", "--no-hide", kOptionNoHide,
     "Does not hide the split off array from the OS, default is to\n%s hide"},
    {"-def", "--default", kOptionDefault,
     "Split an array using the default settings, no disks need be\n%s specified"},
};

}  // namespace

const OptionTable kSplitOptionTable = makeOptionTable(kSplitOptions, kOptionUnknown);

namespace {

constexpr int kMaxDisks = 64;
// Means -a was not given. It lies outside 1 to kHighestArrayNumber, so no accepted array number
// can equal it.
constexpr int kNoArray = 65535;
constexpr int kHighestArrayNumber = 8;
// Split is refused once the snapshot already holds this many arrays.
constexpr std::uint32_t kMaxArrays = 8;
// Compared exactly and case-sensitively against the Type of the array's first part.
const char* const kSplittableTypes[] = {"RAID10N", "RAID10", "RAID1", "RAID1N"};

// Filled by parseSplitOptions. hide starts at 1 and only --no-hide clears it; name stays empty
// unless readArray found the array.
struct SplitRequest {
    int array = kNoArray;
    char name[KX_ROUTE_NAME_SIZE] = {};
    int disks[kMaxDisks] = {};
    int diskCount = 0;
    bool byDefault = false;
    std::uint32_t hide = 1;
};

bool fail(const char* message) {
    print("%s", message);
    return false;
}

// Reads the word after -a as the array number and copies the array's first-part name, which the
// driver request is keyed by. It leaves *at on that value word so the caller's loop steps past it.
bool readArray(const ConfigSnapshot& snapshot, std::int32_t count, const char* const* words, std::int32_t* at,
               SplitRequest* r) {
    if (*at + 1 >= count) return fail("missing array argument\n");
    const char* value = words[*at + 1];
    long long number = 0;
    if (!beginsWithNumber(value, &number)) return fail("array number missing\n");
    if (number < 1 || number > kHighestArrayNumber) return fail("invalid array number\n");
    const int slot = findArray(snapshot, static_cast<int>(number));
    if (slot < 0) {
        print("array %d not found\n", static_cast<int>(number));
        return false;
    }
    // This whole-word check runs after the lookup, so an in-range number that names no array is
    // reported as not found even when the word would fail here.
    if (!isDigitWord(value, 1)) return fail("invalid array number\n");
    r->array = static_cast<int>(number);
    // name is zero-initialised and at most size minus one bytes are copied, so it stays
    // terminated.
    std::strncpy(r->name, firstPart(snapshot.Arrays[slot]).Name, KX_ROUTE_NAME_SIZE - 1);
    ++*at;
    return true;
}

// Takes consecutive words that begin with a number, up to kMaxDisks. The first other word is left
// for the caller's loop to read as an option, and so is any number word beyond the 64th.
bool readDisks(std::int32_t count, const char* const* words, std::int32_t* at, SplitRequest* r) {
    if (*at + 1 >= count) return fail("missing disk list\n");
    long long number = 0;
    if (!beginsWithNumber(words[*at + 1], &number)) {
        print("parse error <%s>\n", words[*at + 1]);
        return false;
    }
    // Resetting the count makes the list exactly the one given after this -d.
    r->diskCount = 0;
    while (*at + 1 < count && r->diskCount < kMaxDisks && beginsWithNumber(words[*at + 1], &number)) {
        if (!isDigitWord(words[*at + 1], 2)) {
            print("disk number, bad argument <%s>\n", words[*at + 1]);
            return false;
        }
        r->disks[r->diskCount++] = static_cast<int>(number);
        ++*at;
    }
    return true;
}

bool parseSplitOptions(const ConfigSnapshot& snapshot, std::int32_t count, const char* const* words,
                       SplitRequest* r) {
    // at advances here and inside the readers, which leave it on their last value word.
    for (std::int32_t at = 0; at < count; ++at) {
        const std::int32_t option = lookupOption(kSplitOptionTable, words[at]);
        bool ok = true;
        switch (option) {
            case kDuplicateOption:
                return false;
            case kOptionArray:
                ok = readArray(snapshot, count, words, &at, r);
                break;
            case kOptionDisk:
                ok = readDisks(count, words, &at, r);
                break;
            case kOptionNoHide:
                r->hide = 0;
                break;
            case kOptionDefault:
                r->byDefault = true;
                break;
            // kOptionUnknown and any unhandled id land here. Unlike readOptionWords, this path
            // prints "unknown option".
            default:
                print("unknown option <%s>\n", words[at] != nullptr ? words[at] : "");
                return false;
        }
        if (!ok) return false;
    }
    return true;
}

bool splittable(const char* type) {
    for (const char* allowed : kSplittableTypes)
        if (std::strcmp(type, allowed) == 0) return true;
    return false;
}

// The advanced selection in element order, named, and how many disks it takes from each mirror group.
struct Selection {
    KX_RouteSlot names[kMaxDisks] = {};
    int perGroup[kSnapshotMaxElements] = {};
    int groups = 0;
};

// Puts the selection into element order and names it. Returns false after a message.
bool selectAdvanced(const ConfigSnapshot& snapshot, const SplitRequest& r, int slot, Selection* selection) {
    // Walks the array's elements in order and, for each element, the requested disks, so ordered
    // follows element order rather than command order. Element e belongs to mirror group e /
    // width: with width 2 and -d 8 5 over elements 5 6 7 8, ordered is 5 8 and perGroup is {1, 1}.
    // A zero width leaves every count at zero, which evenSelection then refuses.
    const SnapshotLogicalDevice& part = firstPart(snapshot.Arrays[slot]);
    const int elements = memberElementCount(part);
    // Negative counts in the snapshot are treated as zero.
    const int groups = part.FirstCount > 0 ? part.FirstCount : 0;
    const int width = part.SecondCount > 0 ? part.SecondCount : 0;
    int ordered[kMaxDisks] = {};
    int orderedCount = 0;
    int* perGroup = selection->perGroup;
    for (int e = 0; e < elements; ++e) {
        for (int i = 0; i < r.diskCount; ++i) {
            if (r.disks[i] != part.Elements[e].DeviceRoute || orderedCount >= kMaxDisks) continue;
            ordered[orderedCount++] = r.disks[i];
            if (width > 0) ++perGroup[e / width];
        }
    }
    // A selected disk that is no member of the array cannot be split off.
    if (orderedCount != r.diskCount) return fail("impossible to split using selected drives\n");
    for (int i = 0; i < orderedCount; ++i) {
        // Names come from the disk table, looked up by device route.
        const int index = lookupDisk(snapshot, ordered[i]);
        if (index < 0) {
            print("disk %d not found\n", ordered[i]);
            return false;
        }
        std::strncpy(selection->names[i], snapshot.Disks[index].Name, KX_ROUTE_NAME_SIZE - 1);
    }
    selection->groups = groups;
    return true;
}

// The same number of disks, at least one, from every mirror group.
bool evenSelection(const SplitRequest& r, const Selection& selection) {
    // The total must divide evenly among the groups, and each group's count must be nonzero and
    // equal to group 0's. With two groups, {2, 2} passes, {3, 1} fails the equality check, and
    // three disks fail the division.
    if (selection.groups == 0 || r.diskCount % selection.groups != 0)
        return fail("impossible to split using selected drives\n");
    // The bound on g keeps the perGroup index inside its array.
    for (int g = 0; g < selection.groups && g < static_cast<int>(kSnapshotMaxElements); ++g) {
        if (selection.perGroup[g] == 0 || selection.perGroup[g] != selection.perGroup[0])
            return fail("an equal number of disks must be selected from each mirror\n");
    }
    return true;
}

// True when no fixed volume lies on the array. The driver has no guard of its own against splitting an
// array in use, so a volume that could not be checked refuses the split as a mounted one does.
bool unmounted(const CommandContext& context, int array) {
    char volume[KX_VOLUME_NAME_SIZE] = {};
    // volume is passed to the check and printed only when the volume could not be checked.
    switch (KX_IsArrayMounted(context.group->number, array, volume)) {
        case MountCheck::kNotMounted:
            return true;
        case MountCheck::kMounted:
            print(
                "error splitting array %d. Any filesystem using this array should be unmounted before "
                "performing the split operation.\n",
                array);
            return false;
        case MountCheck::kUnchecked:
            print(
                "error splitting array %d. Volume %s could not be checked for a filesystem using this "
                "array.\n",
                array, volume);
            return false;
    }
    // Reached only for a value outside the three handled above, and that also refuses the split.
    return false;
}

// Every check before the driver call prints one message and returns 0 without sending anything.
// The function returns 1 only after the driver accepts the split.
int splitOnGroup(const CommandContext& context, const SplitRequest& r) {
    const ConfigSnapshot& snapshot = *context.snapshot;
    // Without -a, the first slot is used for the type check alone. As a result, a command lacking
    // -a gets the type message when the first array is not splittable, before "no array
    // specified".
    const int slot =
        r.array == kNoArray ? (arraySlotCount(snapshot) > 0 ? 0 : -1) : findArray(snapshot, r.array);
    if (slot < 0 || !splittable(firstPart(snapshot.Arrays[slot]).Type)) {
        print("split requires RAID1, RAID1n, RAID10, or RAID10N array type\n");
        return 0;
    }
    if (r.array == kNoArray) {
        print("no array specified\n");
        return 0;
    }
    // Left empty for a default split, where groups stays 0 and is never read.
    Selection selection;
    if (!r.byDefault) {
        if (r.diskCount == 0) {
            print("no disks selected and default option not selected, check arguments\n");
            return 0;
        }
        if (!selectAdvanced(snapshot, r, slot, &selection)) return 0;
    }
    // The remaining checks run in this order: running task, array limit, name, mounted filesystem,
    // then the even-selection rule for an advanced split.
    if (hasActiveTask(snapshot, r.array)) {
        print("can't split while %s task is active\n", firstPart(snapshot.Arrays[slot]).TransformType);
        return 0;
    }
    if (snapshot.ArrayCount >= kMaxArrays) {
        print("the maximum of %d arrays already exist, split not allowed\n", static_cast<int>(kMaxArrays));
        return 0;
    }
    if (r.name[0] == '\0') {
        print("no array specified, use --array or -a option\n");
        return 0;
    }
    if (!unmounted(context, r.array)) return 0;
    if (!r.byDefault && !evenSelection(r, selection)) return 0;
    // Taken before the driver call so addMadeArrays can tell the new array from those already
    // present.
    const std::vector<int> before = arraysBeforeRequest(context);
    // An advanced split sends m disks across legs mirror groups, m / legs from each: four disks
    // over two groups send 4, 2 and 2. A default split sends zeros and no names.
    const auto m = static_cast<std::uint32_t>(r.byDefault ? 0 : r.diskCount);
    const auto legs = static_cast<std::uint32_t>(selection.groups);
    const std::uint32_t status =
        r.byDefault ? KX_ApiSplitLogicalDevice(context.group, r.name, LD_TYPE_STRIPE_MIRROR, 0, 0, 0, nullptr,
                                               r.hide, 1)
                    : KX_ApiSplitLogicalDevice(context.group, r.name, LD_TYPE_STRIPE_MIRROR, m, legs,
                                               m / legs, selection.names, r.hide, 1);
    if (status != KX_STS_SUCCESS) {
        printRequestFailure(status, "error splitting array, check arguments\n");
        return 0;
    }
    // The new array needs the operating system to see it; the rescan's own result does not matter here.
    (void)KX_ApiRescan(context.group, 0, 1);
    print(r.byDefault ? "default split completed successfully\n" : "advanced split completed successfully\n");
    // In a JSON run this reloads the snapshot and records the array the split made.
    addMadeArrays(context, before);
    return 1;
}

}  // namespace

int splitCommand(const CommandContext& context, std::int32_t count, const char** words) {
    if (context.group == nullptr || context.snapshot == nullptr) return 0;
    // Commands read a fresh view: the configuration may have moved on since the group was entered.
    if (!loadCommandSnapshot(context.group, context.snapshot)) return 0;
    // Resets lookupOption's record of options already seen, so a repeated option is caught within
    // this command only.
    clearSeenOptions();
    SplitRequest request;
    if (!parseSplitOptions(*context.snapshot, count, words, &request)) return 0;
    return splitOnGroup(context, request);
}
