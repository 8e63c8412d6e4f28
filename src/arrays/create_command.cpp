#include "arrays/create_command.h"

#include <cstring>

#include "api/array_requests.h"
#include "arrays/create_levels.h"
#include "arrays/create_options.h"
#include "arrays/help_pages.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "config/snapshot.h"
#include "frontend/option_table.h"
#include "frontend/output.h"
#include "frontend/scales.h"
#include "frontend/snapshot_queries.h"

namespace {

constexpr int kMaxArrays = 8;
constexpr std::uint64_t kMinimumFreeUnits = 50;  // MiB
constexpr std::uint64_t kSectorsPerUnit = 2048;  // 512-byte sectors in a MiB

bool asksForHelp(std::int32_t count, const char** words) {
    return count <= 0 || std::strcmp(words[0], "-?") == 0 || std::strcmp(words[0], "--help") == 0;
}

// The route names of the spares and the disks, checked usable, in command-line order.
struct DiskNames {
    KX_RouteSlot spares[kCreateMaxSpares] = {};
    KX_RouteSlot disks[kCreateMaxDisks] = {};
};

bool resolveDiskNames(const ConfigSnapshot& snapshot, const CreateRequest& r, DiskNames* names) {
    for (int i = 0; i < r.spareCount; ++i) {
        for (int j = 0; j < r.diskCount; ++j) {
            if (r.spares[i] == r.disks[j]) {
                print("spare disk %d is in array disk list\n", r.spares[i]);
                return false;
            }
        }
    }
    for (int i = 0; i < r.spareCount; ++i) {
        const int index = findUsableDisk(snapshot, r.spares[i]);
        if (index < 0) {
            print("spare disk %d not present or valid\n", r.spares[i]);
            return false;
        }
        std::strncpy(names->spares[i], snapshot.Disks[index].Name, KX_ROUTE_NAME_SIZE - 1);
    }
    for (int i = 0; i < r.diskCount; ++i) {
        const int index = findUsableDisk(snapshot, r.disks[i]);
        if (index < 0) {
            print("disk %d not present or valid\n", r.disks[i]);
            return false;
        }
        std::strncpy(names->disks[i], snapshot.Disks[index].Name, KX_ROUTE_NAME_SIZE - 1);
    }
    return true;
}

// p percent of largest, floor(p x largest / 100) without the product leaving 64 bits.
std::uint64_t percentOf(std::uint64_t largest, int percent) {
    const auto p = static_cast<std::uint64_t>(percent);
    return largest / 100 * p + largest % 100 * p / 100;
}

// Every dedicated spare must hold the share of the array that one member carries.
bool sparesLargeEnough(const ConfigSnapshot& snapshot, const CreateRequest& r, const LevelLayout& layout,
                       std::uint64_t size) {
    const std::uint32_t dataDisks = dataDiskCount(layout.type, layout.legs, layout.width);
    if (r.spareCount == 0 || dataDisks == 0) return true;
    const std::uint64_t memberUnits = (size + dataDisks - 1) / dataDisks;
    for (int i = 0; i < r.spareCount; ++i) {
        const int index = lookupDisk(snapshot, r.spares[i]);
        if (index < 0 || snapshot.Disks[index].Capacity / kSectorsPerUnit < memberUnits) return false;
    }
    return true;
}

std::uint32_t optionBits(const CreateRequest& r, const LevelLayout& layout) {
    std::uint32_t bits = 0;
    if (r.scanArray) bits |= KX_CREATE_SCAN_ARRAY;
    if (r.noSync && layout.redundant) bits |= KX_CREATE_NO_SYNC;
    if (r.leaveExistingData) bits |= KX_CREATE_LEAVE_DATA;
    if (r.zero) bits |= KX_CREATE_ZERO;
    return bits;
}

// Asks the driver for the largest size of the layout; prints why when it cannot tell.
bool largestSize(const KX_GroupRecord* group, KX_CreateLayout request, std::uint64_t* largest) {
    request.cacheBits = 0;
    request.optionBits = 0;
    unsigned char reply[KX_CREATE_INFO_REPLY_SIZE] = {};
    const std::uint32_t status = KX_ApiGetCreateInfo(group, request, 0, 0, 0, 1, reply);
    if (status == KX_STS_DEVICE_SMART_ERROR) {
        print("The command failed because one of the drives is displaying SMART errors\n");
        return false;
    }
    if (status == KX_STS_UNSUPPORT_FEATURE_SET) {
        print("Support for the selected raid level is disabled\n");
        return false;
    }
    if (status != KX_STS_SUCCESS) {
        print("error determining maximum possible size, check arguments\n");
        return false;
    }
    *largest = KX_GetU64(reply, KX_CREATE_INFO_LARGEST);
    return true;
}

int createOnGroup(const CommandContext& context, const CreateRequest& r) {
    const ConfigSnapshot& snapshot = *context.snapshot;
    LevelChoice choice;
    choice.level = r.level;
    choice.disks = r.disks;
    choice.diskCount = r.diskCount;
    choice.subMember = r.subMember;
    choice.spares = r.spareCount > 0;
    choice.priority = r.priority != 0;
    choice.noSync = r.noSync;
    LevelLayout layout;
    if (!checkLevelRules(snapshot, choice, &layout)) return 0;

    DiskNames names;
    if (!resolveDiskNames(snapshot, r, &names)) return 0;
    KX_CreateLayout request;
    request.type = layout.type;
    request.memberCount = static_cast<std::uint32_t>(r.diskCount);
    request.spareCount = static_cast<std::uint32_t>(r.spareCount);
    request.cacheBits = r.cacheBits;
    request.optionBits = optionBits(r, layout);
    request.legs = layout.legs;
    request.width = layout.width;
    request.members = names.disks;
    request.spares = r.spareCount > 0 ? names.spares : nullptr;

    std::uint64_t largest = 0;
    if (!largestSize(context.group, request, &largest)) return 0;
    std::uint64_t size = r.size;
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
    if (size == 0) {
        size = largest;
        if (largest < kMinimumFreeUnits) {
            print("there is insufficient free space (%lluMB) to create the requested array\n",
                  static_cast<unsigned long long>(largest));
            return 0;
        }
    }
    if (!sparesLargeEnough(snapshot, r, layout, size)) return 0;
    if (r.noSync && r.zero) {
        print("--no-sync and --zero options can't both be specified\n");
        return 0;
    }
    if (r.leaveExistingData && r.zero) {
        print("--leave-existing-data and --zero options can not be specified at the same time\n");
        return 0;
    }

    char routeName[KX_ROUTE_NAME_SIZE] = {};
    const std::uint32_t status = KX_ApiCreateLogicalDevice(context.group, request, size, r.name,
                                                           static_cast<std::uint32_t>(std::strlen(r.name)),
                                                           r.priority, 0, 0, r.preferredId, routeName);
    if (status != KX_STS_SUCCESS) {
        print("error creating array, check arguments\n");
        return 0;
    }
    print("created successfully\n");
    return 1;
}

}  // namespace

int createCommand(const CommandContext& context, std::int32_t count, const char** words) {
    if (asksForHelp(count, words)) {
        print("%s", kCreateHelpPage);
        return 1;
    }
    if (context.group == nullptr || context.snapshot == nullptr) return 0;
    // Commands read a fresh view: the configuration may have moved on since the group was entered.
    LoadConfigSnapshot(context.group, context.snapshot);
    if (context.snapshot->ArrayCount >= static_cast<std::uint32_t>(kMaxArrays)) {
        print("error, maximum of %d arrays allowed\n", kMaxArrays);
        return 0;
    }
    clearSeenOptions();
    CreateRequest request;
    if (!parseCreateOptions(*context.snapshot, count, words, &request)) return 0;
    return createOnGroup(context, request);
}
