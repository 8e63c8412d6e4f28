#include "arrays/delete_command.h"

#include <cstdint>
#include <cstring>
#include <memory>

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
#include "frontend/request_failure.h"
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
    bool every = false;  // "*": an array a safety rule keeps is skipped without failing the command
};

// What became of one array of the list.
enum class DeleteOutcome {
    kDone,     // deleted, or skipped by a safety rule when "*" chose it
    kFailed,   // refused, declined, changed while asked about, or the driver refused: the command fails
    kStopped,  // the configuration could not be read again (the message is printed): the command stops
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
        options->every = std::strcmp(words[i + 1], "*") == 0;
        if (options->every) {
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

// Asks about one array and deletes it. The questions may wait as long as the user likes: after them the
// configuration is read again into answered, and only the array the questions were about is deleted.
DeleteOutcome deleteArray(const CommandContext& context, const DeleteOptions& options, int number,
                          ConfigSnapshot* answered) {
    const ConfigSnapshot& snapshot = *context.snapshot;
    const DeleteOutcome refused = options.every ? DeleteOutcome::kDone : DeleteOutcome::kFailed;
    const int slot = findArray(snapshot, number);
    if (slot < 0) {
        print("can't find array %d\n", number);
        return DeleteOutcome::kFailed;
    }
    const SnapshotLogicalDevice& asked = firstPart(snapshot.Arrays[slot]);
    if (context.group != nullptr && KX_IsSystemArray(context.group->number, number) == 1) {
        print("skipping array %d, can't delete a system array\ntry unmounting any file systems or use BIOS\n",
              number);
        return refused;
    }
    if (asked.ReferenceCount != 0) {
        print(
            "array %d is locked by an application and cannot be deleted\ntry unmounting any file systems or "
            "use BIOS\n",
            number);
        return refused;
    }
    if (options.ask) {
        print("\nDelete Array %d, are you sure?(YES,NO):  ", number);
        if (!readYesAnswer()) {
            print("\nArray %d not deleted. \n", number);
            return DeleteOutcome::kFailed;
        }
    }
    const bool foreign = std::strcmp(asked.Type, "PROMISE") == 0;
    if (foreign) {
        // Another implementation's metadata: asked about even with --no-ask.
        print("\nTHIS IS A THIRD PARTY ARRAY. DELETING MAY CAUSE DATA LOSS\n");
        print("\nDo you want to Delete Array %d?(YES,NO):  ", number);
        if (!readYesAnswer()) {
            print("\nArray %d not deleted. \n", number);
            return DeleteOutcome::kFailed;
        }
    }
    const ConfigSnapshot* current = &snapshot;
    if (options.ask || foreign) {
        const ConfirmedArray still = confirmArray(context.group, answered, number, asked.ID);
        if (still == ConfirmedArray::kUnreadable) return DeleteOutcome::kStopped;
        if (still == ConfirmedArray::kChanged) {
            print("array %d changed while waiting for the answer, not deleted\n", number);
            return DeleteOutcome::kFailed;
        }
        current = answered;
    }
    const SnapshotLogicalDevice& part = firstPart(current->Arrays[findArray(*current, number)]);
    bool initialized = false;
    if (foreign || std::strcmp(part.Type, "LEGACY") == 0) {
        const int disk = firstMemberDisk(*current, part);
        if (disk >= 0) {
            KX_RouteSlot diskSlot[1];
            putRouteName(diskSlot[0], current->Disks[disk].Name);
            initialized = KX_ApiInitializePhysicalDevice(context.group, 1, diskSlot, 0, 1) == KX_STS_SUCCESS;
        }
    }
    print("deleting array %d\n", number);
    KX_RouteSlot arraySlot[1];
    putRouteName(arraySlot[0], part.Name);
    // The driver is told the id as well: a resend on a stale generation reads the configuration again and
    // must still find this array under the name.
    const std::uint64_t ids[1] = {part.ID};
    const std::uint32_t status = KX_ApiDeleteLogicalDevice(context.group, 1, arraySlot, 0, 1, ids);
    if (status == KX_STS_SUCCESS || initialized) return DeleteOutcome::kDone;
    if (status == KX_STS_DEVICE_ID_MISMATCH) {
        print("array %d changed while waiting for the answer, not deleted\n", number);
        return DeleteOutcome::kFailed;
    }
    printRequestFailure(status, "delete array failure array %d\n", number);
    return driverStoppedAnswering(status) ? DeleteOutcome::kStopped : DeleteOutcome::kFailed;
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
    auto answered = std::make_unique<ConfigSnapshot>();
    int result = 1;
    for (int i = 0; i < options.arrayCount; ++i) {
        const DeleteOutcome outcome = deleteArray(context, options, options.arrays[i], answered.get());
        if (outcome == DeleteOutcome::kStopped) return 0;
        if (outcome == DeleteOutcome::kFailed) result = 0;
    }
    return result;
}
