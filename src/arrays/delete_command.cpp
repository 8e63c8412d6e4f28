#include "arrays/delete_command.h"

#include <cstdint>
#include <cstring>

#include "api/logical_device_requests.h"
#include "api/physical_device_requests.h"
#include "arrays/help_pages.h"
#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "channel/os_mapping.h"
#include "config/snapshot.h"
#include "frontend/confirmation.h"
#include "frontend/number_lists.h"
#include "frontend/output.h"
#include "frontend/route_slots.h"
#include "frontend/snapshot_load.h"
#include "frontend/snapshot_queries.h"

namespace {

constexpr int kMaxArrays = 256;
constexpr int kArrayNumberDigits = 2;

struct DeleteOptions {
    int arrays[kMaxArrays] = {};
    int arrayCount = 0;
    bool ask = true;
};

bool is(const char* word, const char* shortName, const char* longName) {
    return std::strcmp(word, shortName) == 0 || std::strcmp(word, longName) == 0;
}

// Reads the words into options. Returns false after printing the argument error.
bool parseDelete(const ConfigSnapshot& snapshot, std::int32_t count, const char** words,
                 DeleteOptions* options) {
    for (std::int32_t i = 0; i < count; ++i) {
        const char* word = words[i];
        if (is(word, "-na", "--no-ask")) {
            options->ask = false;
            continue;
        }
        if (!is(word, "-a", "--array")) {
            print("No array argument specified.\n\n");
            print("%s", kDeleteHelpPage);
            return false;
        }
        if (i + 1 >= count) {
            print("-a or --array missing array list\n");
            return false;
        }
        options->arrayCount = 0;  // a later list replaces an earlier one
        if (std::strcmp(words[i + 1], "*") == 0) {
            for (int a = 0; a < arraySlotCount(snapshot) && options->arrayCount < kMaxArrays; ++a)
                options->arrays[options->arrayCount++] = firstPart(snapshot.Arrays[a]).DeviceRoute;
            ++i;
            continue;
        }
        // An array number is one or two digits; the list ends at the first other word.
        int number = 0;
        while (i + 1 < count && isDigitWord(words[i + 1], kArrayNumberDigits) &&
               readLeadingInt(words[i + 1], &number)) {
            if (options->arrayCount < kMaxArrays) options->arrays[options->arrayCount++] = number;
            ++i;
        }
        if (options->arrayCount == 0) {
            print("no arrays specified\n");
            return false;
        }
    }
    return true;
}

// The disk of the legacy or foreign array's first member, by its ID; -1 when the snapshot has none.
int firstMemberDisk(const ConfigSnapshot& snapshot, const SnapshotLogicalDevice& part) {
    if (memberElementCount(part) == 0) return -1;
    for (int d = 0; d < diskRecordCount(snapshot); ++d)
        if (std::strcmp(snapshot.Disks[d].Type, "Core") != 0 && snapshot.Disks[d].ID == part.Elements[0].ID)
            return d;
    return -1;
}

// Asks about one array and deletes it. Returns false when the driver refused what was asked for.
bool deleteArray(const CommandContext& context, const DeleteOptions& options, int number) {
    const ConfigSnapshot& snapshot = *context.snapshot;
    const int slot = findArray(snapshot, number);
    if (slot < 0) {
        print("can't find array %d\n", number);
        return true;
    }
    const SnapshotLogicalDevice& part = firstPart(snapshot.Arrays[slot]);
    if (context.group != nullptr && KX_IsSystemArray(context.group->number, number) == 1) {
        print("skipping array %d, can't delete a system array\ntry unmounting any file systems or use BIOS\n",
              number);
        return true;
    }
    if (part.ReferenceCount != 0) {
        print(
            "array %d is locked by an application and cannot be deleted\ntry unmounting any file systems or "
            "use BIOS\n",
            number);
        return true;
    }
    if (options.ask) {
        print("\nDelete Array %d, are you sure?(YES,NO):  ", number);
        if (!readYesAnswer()) {
            print("\nArray %d not deleted. \n", number);
            return true;
        }
    }
    const bool foreign = std::strcmp(part.Type, "PROMISE") == 0;
    if (foreign) {
        // Another implementation's metadata: asked about even with --no-ask.
        print("\nTHIS IS A THIRD PARTY ARRAY. DELETING MAY CAUSE DATA LOSS\n");
        print("\nDo you want to Delete Array %d?(YES,NO):  ", number);
        if (!readYesAnswer()) {
            print("\nArray %d not deleted. \n", number);
            return true;
        }
    }
    bool initialized = false;
    if (foreign || std::strcmp(part.Type, "LEGACY") == 0) {
        const int disk = firstMemberDisk(snapshot, part);
        if (disk >= 0) {
            KX_RouteSlot diskSlot[1];
            putRouteName(diskSlot[0], snapshot.Disks[disk].Name);
            initialized = KX_ApiInitializePhysicalDevice(context.group, 1, diskSlot, 0, 1) == KX_STS_SUCCESS;
        }
    }
    print("deleting array %d\n", number);
    KX_RouteSlot arraySlot[1];
    putRouteName(arraySlot[0], part.Name);
    const bool deleted = KX_ApiDeleteLogicalDevice(context.group, 1, arraySlot, 0, 1) == KX_STS_SUCCESS;
    if (deleted || initialized) return true;
    print("delete array failure array %d\n", number);
    return false;
}

}  // namespace

int deleteCommand(const CommandContext& context, std::int32_t count, const char** words) {
    if (!loadCommandSnapshot(context.group, context.snapshot)) return 0;
    DeleteOptions options;
    if (!parseDelete(*context.snapshot, count, words, &options)) return 0;
    if (options.arrayCount == 0) {
        print("missing array argument\n");
        return 0;
    }
    if (options.ask) print("\n");
    int result = 1;
    for (int i = 0; i < options.arrayCount; ++i)
        if (!deleteArray(context, options, options.arrays[i])) result = 0;
    return result;
}
