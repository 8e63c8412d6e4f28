/*
 * Handles the create command. It reloads the snapshot, refuses when eight arrays already exist,
 * parses the options, and then createOnGroup does the rest. createOnGroup checks the level rules
 * and resolves the disks, then asks the driver for the largest possible size. It derives the size
 * from a percent, --max-size, an explicit size or zero. It checks the spares and the conflicting
 * options, and finally asks the driver to create the array. Sizes stay in driver units throughout
 * and are turned into MB only for printing.
 */
#include "arrays/create_command.h"

#include <cstring>

#include "api/array_requests.h"
#include "arrays/create_levels.h"
#include "arrays/create_options.h"
#include "arrays/create_steps.h"
#include "arrays/result_arrays.h"
#include "channel/kx_status.h"
#include "config/snapshot.h"
#include "frontend/option_table.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "frontend/scales.h"
#include "frontend/snapshot_load.h"
#include "frontend/snapshot_queries.h"

namespace {

constexpr int kMaxArrays = 8;

// p percent of largest, floor(p x largest / 100) without the product leaving 64 bits.
std::uint64_t percentOf(std::uint64_t largest, int percent) {
    const auto p = static_cast<std::uint64_t>(percent);
    // Splitting by quotient and remainder gives the exact floor: for largest 1,000,050 and 30
    // percent, 10,000 × 30 + 50 × 30 / 100 = 300,000 + 15 = 300,015.
    return largest / 100 * p + largest % 100 * p / 100;
}

// Every dedicated spare must hold the share of the array that one member carries. Returns false after
// saying which spare is too small.
bool sparesLargeEnough(const ConfigSnapshot& snapshot, const CreateRequest& r, const LevelLayout& layout,
                       std::uint64_t size) {
    const std::uint32_t dataDisks = dataDiskCount(layout.type, layout.legs, layout.width);
    if (r.spareCount == 0 || dataDisks == 0) return true;
    // The share is rounded up: size 1,001 over 4 data disks gives 251 units per member.
    const std::uint64_t memberUnits = (size + dataDisks - 1) / dataDisks;
    for (int i = 0; i < r.spareCount; ++i) {
        const int index = lookupDisk(snapshot, r.spares[i]);
        // A spare that lookupDisk cannot find counts as 0 units, so it fails whenever a member
        // needs any space.
        const std::uint64_t spareUnits = index < 0 ? 0 : snapshot.Disks[index].Capacity / kSectorsPerUnit;
        if (spareUnits < memberUnits) {
            print("spare disk %d is too small: it holds %llu MB, each member of the array %llu MB\n",
                  r.spares[i], static_cast<unsigned long long>(driverUnitsToMegabytes(spareUnits)),
                  static_cast<unsigned long long>(driverUnitsToMegabytes(memberUnits)));
            return false;
        }
    }
    return true;
}

std::uint32_t optionBits(const CreateRequest& r, const LevelLayout& layout) {
    std::uint32_t bits = 0;
    if (r.scanArray) bits |= KX_CREATE_SCAN_ARRAY;
    // The no-sync bit is sent only for redundant layouts and is dropped without a message
    // otherwise.
    if (r.noSync && layout.redundant) bits |= KX_CREATE_NO_SYNC;
    if (r.leaveExistingData) bits |= KX_CREATE_LEAVE_DATA;
    if (r.zero) bits |= KX_CREATE_ZERO;
    return bits;
}

int createOnGroup(const CommandContext& context, const CreateRequest& r) {
    const ConfigSnapshot& snapshot = *context.snapshot;
    LevelLayout layout;
    if (!checkLevelRules(snapshot, createLevelChoice(r), &layout)) return 0;

    CreateDiskNames names;
    if (!resolveCreateDisks(snapshot, r, &names)) return 0;
    KX_CreateLayout request = createLayout(r, layout, names, optionBits(r, layout));

    std::uint64_t largest = 0;
    if (!askLargestSize(context.group, request, true, &largest)) return 0;
    std::uint64_t size = r.size;
    // A percent takes precedence over --max-size; --max-size alone prints the largest size and
    // returns 1 without creating anything.
    if (r.percentGiven) {
        size = percentOf(largest, r.percent);
    } else if (r.maxSize) {
        print("Maximum Possible Size: %llu MB\n",
              static_cast<unsigned long long>(driverUnitsToMegabytes(largest)));
        return 1;
    }
    if (size > largest) {
        print("size entered is larger than maximum possible size of %llu\n",
              static_cast<unsigned long long>(driverUnitsToMegabytes(largest)));
        return 0;
    }
    // A size of 0 means the largest size, which also happens when a percent rounds down to 0.
    if (size == 0) {
        size = largest;
        if (largest < kMinimumFreeUnits) {
            print("there is insufficient free space (%lluMB) to create the requested array\n",
                  static_cast<unsigned long long>(largest));
            return 0;
        }
    }
    if (!sparesLargeEnough(snapshot, r, layout, size)) return 0;
    // These option conflicts are checked only after the driver has been asked for the largest
    // size.
    if (r.noSync && r.zero) {
        print("--no-sync and --zero options can't both be specified\n");
        return 0;
    }
    if (r.leaveExistingData && r.zero) {
        print("--leave-existing-data and --zero options can not be specified at the same time\n");
        return 0;
    }

    // The arrays present before the request let addMadeArrays pick out the one just made.
    const std::vector<int> before = arraysBeforeRequest(context);
    char routeName[KX_ROUTE_NAME_SIZE] = {};
    // The name length is passed without its terminator.
    const std::uint32_t status = KX_ApiCreateLogicalDevice(context.group, request, size, r.name,
                                                           static_cast<std::uint32_t>(std::strlen(r.name)),
                                                           r.priority, 0, 0, r.preferredId, routeName);
    if (status != KX_STS_SUCCESS) {
        printRequestFailure(status, "error creating array, check arguments\n");
        return 0;
    }
    print("created successfully\n");
    addMadeArrays(context, before);
    return 1;
}

}  // namespace

int createCommand(const CommandContext& context, std::int32_t count, const char** words) {
    if (context.group == nullptr || context.snapshot == nullptr) return 0;
    // Commands read a fresh view: the configuration may have moved on since the group was entered.
    if (!loadCommandSnapshot(context.group, context.snapshot)) return 0;
    // The limit is tested on the freshly loaded snapshot, before any option is parsed.
    if (context.snapshot->ArrayCount >= static_cast<std::uint32_t>(kMaxArrays)) {
        print("error, maximum of %d arrays allowed\n", kMaxArrays);
        return 0;
    }
    // Resets the record of options seen so an earlier parse does not affect this one.
    clearSeenOptions();
    CreateRequest request;
    if (!parseCreateOptions(*context.snapshot, count, words, &request)) return 0;
    return createOnGroup(context, request);
}
