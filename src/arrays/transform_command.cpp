/*
 * Parses the transform command into a request, then either reports the largest destination size a
 * target layout allows or starts transforming an existing array into that layout. transformCommand
 * reloads the snapshot and clears the seen-option record; readOptionWords then drives readOption
 * over each word, filling a TransformRequest. transformOnGroup validates the target level and
 * disks, names the disks to be sent, checks the source array, and always asks the driver for
 * transform info first. The largest size from that reply decides whether --max-size prints its
 * answer or the transform request goes out with the chosen size and priority.
 */
#include "arrays/transform_command.h"

#include <cstdlib>
#include <cstring>

#include "api/array_info_replies.h"
#include "api/array_requests.h"
#include "arrays/create_levels.h"
#include "arrays/option_words.h"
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

namespace {

// A level option id maps to a level by offset, option - kOptionFirstLevel + kLevelLinear, so -r1
// (7) becomes kLevelLinear + 4. The table writes these ids as bare numbers, which must stay within
// 3 to 14.
enum TransformOption : std::int32_t {
    kOptionUnknown = -1,
    kOptionArray = 1,
    kOptionDisk = 2,
    kOptionFirstLevel = 3,  // -l; the twelve levels follow in the create table's order
    kOptionLastLevel = 14,  // -r60
    kOptionSubMember = 15,
    kOptionSize = 16,
    kOptionMaxSize = 18,
    kOptionPriority = 19,
    kOptionSameSize = 20,
};

const OptionEntry kTransformOptions[] = {
    {"-a", "--array", kOptionArray, "Array number to transform"},
    {"-d", "--disk", kOptionDisk, "Disk list"},
    {"-l", "--linear", 3, "Single disk of concatenation of disks"},
    {"-v", "--volume", 4, "Single disk of concatenation of disks"},
    {"-ra", "--raidable", 5, "Single disk, RAIDAble"},
    {"-r0", "--raid0", 6, "Stripe of two or more disks"},
    {"-r1", "--raid1", 7, "Mirror of two disks"},
    {"-r1n", "--raid1n", 8, "Mirror of three or more disks"},
    {"-r10", "--raid10", 9, "Stripe set of mirror sets"},
    {"-r10n", "--raid10n", 10, "Stripe set of n-way mirror sets"},
    {"-r5", "--raid5", 11, "Stripe set with parity, three to sixteen disks"},
    {"-r50", "--raid50", 12, "Stripe set of RAID5 sets"},
    {"-r6", "--raid6", 13, "Stripe set with dual parity, four to sixteen disks"},
    {"-r60", "--raid60", 14, "Stripe set of RAID6 sets"},
    {"-sub", "--sub-member", kOptionSubMember, "Count of disks in each sub-member of RAID10n or RAID50"},
    {"-s", "--size", kOptionSize, "Array size in MB, defaults to largest possible"},
    {"-ms", "--max-size", kOptionMaxSize,
     "Prints the maximum possible destination size for an array,\n%s but does not transform an array"},
    {"-p", "--priority", kOptionPriority, "Sets the background transformation task property"},
    {"-ss", "--same-size", kOptionSameSize,
     "Sets the destination array size to the same value as the source array size"},
};

}  // namespace

const OptionTable kTransformOptionTable = makeOptionTable(kTransformOptions, kOptionUnknown);

namespace {

constexpr int kMaxDisks = 64;
static_assert(kMaxDisks <= static_cast<int>(kSnapshotMaxElements),
              "every array a transform makes must fit the snapshot's member table");
constexpr int kMaxSizeDigits = 10;
constexpr int kHighestArrayNumber = 8;
constexpr std::uint64_t kSectorsPerUnit = 2048;

// Filled by readOption. level stays kLevelNone unless a level option is given, and priority 0 is
// what is sent when -p is absent.
struct TransformRequest {
    int array = 0;
    std::int32_t level = kLevelNone;
    int subMember = 0;
    int disks[kMaxDisks] = {};
    int diskCount = 0;
    std::uint64_t size = 0;  // MiB, 0: not given
    bool maxSize = false;
    bool sameSize = false;
    std::uint32_t priority = 0;
};

// Checks run in order: a number must start the word, the word must pass isDigitWord, and then a
// number outside 1 to 8, or one naming no array, is reported as not found.
bool readArray(const ConfigSnapshot& snapshot, OptionCursor& c, TransformRequest* r) {
    long long number = 0;
    if (!beginsWithNumber(c.next(), &number)) return refuseOption("array number missing\n");
    if (!isDigitWord(c.next(), 1)) return refuseOption("invalid array number\n");
    if (number < 1 || number > kHighestArrayNumber || findArray(snapshot, static_cast<int>(number)) < 0) {
        print("array %d not found\n", static_cast<int>(number));
        return false;
    }
    r->array = static_cast<int>(number);
    ++c.at;
    return true;
}

// An asterisk selects every disk record whose Type is not "Core", up to 64, and consumes only
// itself. Otherwise consecutive number words are taken, and a repeated number refuses the list.
// Either way an empty list is refused and checkDisksExist has the final say.
bool readDisks(const ConfigSnapshot& snapshot, OptionCursor& c, TransformRequest* r) {
    const char* first = c.next();
    r->diskCount = 0;
    if (first != nullptr && std::strcmp(first, "*") == 0) {
        const int disks = diskRecordCount(snapshot);
        for (int i = 0; i < disks && r->diskCount < kMaxDisks; ++i)
            if (std::strcmp(snapshot.Disks[i].Type, "Core") != 0)
                r->disks[r->diskCount++] = snapshot.Disks[i].DeviceRoute;
        ++c.at;
    } else {
        if (first == nullptr) return refuseOption("missing disk list\n");
        long long number = 0;
        if (!beginsWithNumber(first, &number)) {
            print("parse error <%s>\n", first);
            return false;
        }
        while (r->diskCount < kMaxDisks && beginsWithNumber(c.next(), &number)) {
            if (!isDigitWord(c.next(), 2)) {
                print("disk number, bad argument <%s>\n", c.next());
                return false;
            }
            for (int i = 0; i < r->diskCount; ++i) {
                if (r->disks[i] == number) {
                    print("duplicate disk %d\n", static_cast<int>(number));
                    return false;
                }
            }
            r->disks[r->diskCount++] = static_cast<int>(number);
            ++c.at;
        }
        // A target of more members than the tool can report is refused before anything is sent.
        if (r->diskCount == kMaxDisks && beginsWithNumber(c.next(), &number))
            return refuseOption("too many disks specified, at most 64\n");
    }
    if (r->diskCount == 0) return refuseOption("missing disk list\n");
    return checkDisksExist(snapshot, r->disks, r->diskCount);
}

bool readSubMember(OptionCursor& c, TransformRequest* r) {
    const char* value = c.next();
    // An empty word is refused as missing, the same as no word at all.
    if (value == nullptr || *value == '\0') return refuseOption("missing submember\n");
    long long number = 0;
    if (!beginsWithNumber(value, &number)) {
        print("sub memeber, bad argument <%s>\n", value);
        return false;
    }
    r->subMember = static_cast<int>(number);
    ++c.at;
    return true;
}

// Accepts only digits, at most ten of them, and not zero. Ten digits keep the value below 10^10,
// well inside unsigned long long, so strtoull cannot overflow before the length check. The value
// is stored after conversion by megabytesToDriverUnits.
bool readSize(OptionCursor& c, TransformRequest* r) {
    const char* value = c.next();
    if (value == nullptr) return refuseOption("missing size argument\n");
    if (!hasOnlyDigits(value)) return refuseOption("invalid size argument\n");
    if (*value == '\0') return refuseOption("missing spare disk count\n");
    const unsigned long long megabytes = std::strtoull(value, nullptr, 10);
    if (std::strlen(value) > kMaxSizeDigits) {
        print("array size, bad argument <%s>\n", value);
        return false;
    }
    // A word of zeros such as "000" parses to 0 and is refused here.
    if (megabytes == 0) return refuseOption("size cannot be 0 or negative\n");
    r->size = megabytesToDriverUnits(megabytes);
    ++c.at;
    return true;
}

bool readPriority(OptionCursor& c, TransformRequest* r) {
    const char* value = c.next();
    if (value == nullptr) return refuseOption("no priority specified\n");
    long long number = 0;
    if (!beginsWithNumber(value, &number)) return refuseOption("priority missing\n");
    if (!isDigitWord(value, 3)) {
        print("task priority, bad argument <%s>\n", value);
        return false;
    }
    // 10 is the highest priority; the value is converted by driverTaskPriority before it is
    // stored.
    if (number < 1 || number > 10)
        return refuseOption("Priority must be between 1 and 10, with 10 being the highest\n");
    r->priority = driverTaskPriority(static_cast<int>(number));
    ++c.at;
    return true;
}

// Level options are handled before the switch because they span a range of ids. Ids not handled
// below refuse without a message.
bool readOption(const ConfigSnapshot& snapshot, std::int32_t option, OptionCursor& c, TransformRequest* r) {
    if (option >= kOptionFirstLevel && option <= kOptionLastLevel)
        return chooseLevel(option - kOptionFirstLevel + kLevelLinear, &r->level);
    switch (option) {
        case kOptionArray:
            return readArray(snapshot, c, r);
        case kOptionDisk:
            return readDisks(snapshot, c, r);
        case kOptionSubMember:
            return readSubMember(c, r);
        case kOptionSize:
            return readSize(c, r);
        case kOptionMaxSize:
            r->maxSize = true;
            return true;
        case kOptionSameSize:
            r->sameSize = true;
            return true;
        case kOptionPriority:
            return readPriority(c, r);
        default:
            return false;
    }
}

bool parseTransformOptions(const ConfigSnapshot& snapshot, std::int32_t count, const char* const* words,
                           TransformRequest* request) {
    // The lambda carries the snapshot and request into each reader; readOptionWords itself refuses
    // unknown words and repeated options.
    return readOptionWords(kTransformOptionTable, kOptionUnknown, count, words,
                           [&](std::int32_t option, OptionCursor& cursor) {
                               return readOption(snapshot, option, cursor, request);
                           });
}

// The source slot's checks: no task running, present, not a legacy array. Returns the slot or -1.
int checkSource(const ConfigSnapshot& snapshot, int array) {
    // The task check runs only for a slot that was found, so a missing array reaches "no valid
    // array selected" instead. Type is matched exactly against "LEGACY".
    const int slot = findArray(snapshot, array);
    if (slot >= 0 && hasActiveTask(snapshot, array)) {
        print("can't transform while %s task is active\n", firstPart(snapshot.Arrays[slot]).TransformType);
        return -1;
    }
    if (slot < 0) {
        print("no valid array selected\n");
        return -1;
    }
    const char* type = firstPart(snapshot.Arrays[slot]).Type;
    if (std::strcmp(type, "LEGACY") == 0) {
        print("can't transform %s type array, use create-copy command\n", type);
        return -1;
    }
    return slot;
}

int transformOnGroup(const CommandContext& context, const TransformRequest& r) {
    const ConfigSnapshot& snapshot = *context.snapshot;
    LevelChoice choice;
    choice.level = r.level;
    choice.disks = r.disks;
    choice.diskCount = r.diskCount;
    choice.subMember = r.subMember;
    LevelLayout layout;
    // Level and disk checks come before the source checks, so their messages are printed first.
    if (!checkTransformLevelRules(snapshot, choice, &layout)) return 0;
    // RAID50 and RAID60 leave out the disks beyond whole sub-members.
    const std::uint32_t sent = layout.legs * layout.width;

    KX_RouteSlot names[kMaxDisks] = {};
    for (std::uint32_t i = 0; i < sent; ++i) {
        const int index = findUsableDisk(snapshot, r.disks[i]);
        if (index < 0) return 0;
        // Each slot is zero-initialised and at most size minus one bytes are copied, so every name
        // stays terminated.
        std::strncpy(names[i], snapshot.Disks[index].Name, KX_ROUTE_NAME_SIZE - 1);
    }
    const int slot = checkSource(snapshot, r.array);
    if (slot < 0) return 0;
    const SnapshotLogicalDevice& source = firstPart(snapshot.Arrays[slot]);
    // Whole MiB, rounded up: an array that ends inside a MiB keeps its tail.
    const std::uint64_t sourceSize = (source.Capacity + kSectorsPerUnit - 1) / kSectorsPerUnit;
    char sourceName[KX_ROUTE_NAME_SIZE] = {};
    std::strncpy(sourceName, source.Name, KX_ROUTE_NAME_SIZE - 1);

    // request points at names and sourceName, locals that outlive both driver calls below. The
    // transform reuses the request unchanged, so it goes out with the layout the info request
    // checked.
    KX_TransformLayout request;
    request.array = sourceName;
    request.type = layout.type;
    request.memberCount = sent;
    request.legs = layout.legs;
    request.width = layout.width;
    request.members = names;
    unsigned char reply[KX_TRANSFORM_INFO_REPLY_SIZE] = {};
    // Asked on every run, since its largest size answers --max-size and also bounds the size of a
    // real transform.
    const std::uint32_t status = KX_ApiGetTransformInfo(context.group, request, 0, 1, 1, reply);
    if (status == KX_STS_DEVICE_SMART_ERROR) {
        print("The command failed because one of the drives is displaying SMART errors\n");
        return 0;
    }
    if (status != KX_STS_SUCCESS) {
        printRequestFailure(status, "error determining maximum possible size, check arguments\n");
        return 0;
    }
    const std::uint64_t largest = KX_TransformInfoLargestSize(reply);
    // --max-size only reports. It still refuses a conflict with --same-size, or a size (given, or
    // the source's) above the largest, and it returns 1 without transforming.
    if (r.maxSize) {
        if (r.sameSize) {
            print("--same-size and --max-size not allowed at the same time\n");
            return 0;
        }
        if ((r.size != 0 ? r.size : sourceSize) > largest) {
            print("No transform is possible due to insufficient space left on the selected drive(s).\n");
            return 0;
        }
        print("Maximum Possible Size: %llu MB\n",
              static_cast<unsigned long long>(driverUnitsToMegabytes(largest)));
        return 1;
    }
    // --same-size, or no --size at all, takes the rounded source size; otherwise the given size is
    // used.
    const std::uint64_t size = r.sameSize || r.size == 0 ? sourceSize : r.size;
    if (size > largest) {
        print("size entered is larger than maximum possible size of %llu\n",
              static_cast<unsigned long long>(driverUnitsToMegabytes(largest)));
        return 0;
    }
    const std::uint32_t transformed =
        KX_ApiTransformLogicalDevice(context.group, request, 0, size, r.priority);
    if (transformed != KX_STS_SUCCESS) {
        printRequestFailure(transformed, "error transforming array, check arguments\n");
        return 0;
    }
    print("transform started successfully\n");
    addJsonResultArray(r.array);  // a JSON run's result names the array it changed
    return 1;
}

}  // namespace

int transformCommand(const CommandContext& context, std::int32_t count, const char** words) {
    if (context.group == nullptr || context.snapshot == nullptr) return 0;
    // Commands read a fresh view: the configuration may have moved on since the group was entered.
    if (!loadCommandSnapshot(context.group, context.snapshot)) return 0;
    // Resets the record of options seen, so a repeated option is caught within this command only.
    clearSeenOptions();
    TransformRequest request;
    if (!parseTransformOptions(*context.snapshot, count, words, &request)) return 0;
    return transformOnGroup(context, request);
}
