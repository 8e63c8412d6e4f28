/*
 * Turns a parsed CreateRequest into what the driver and the level rules need. resolveCreateDisks
 * checks the spare and disk numbers against the snapshot and fills CreateDiskNames.
 * createLevelChoice and createLayout copy request fields into a LevelChoice and a KX_CreateLayout,
 * and askLargestSize sends a layout to get its largest size. The choice and the layout hold
 * pointers into the request and the names, so those must outlive them.
 */
#include "arrays/create_steps.h"

#include <cstring>

#include "api/array_info_replies.h"
#include "channel/kx_status.h"
#include "config/snapshot.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "frontend/snapshot_queries.h"

// The overlap check runs before any lookup, so a number given as both spare and disk gets this
// message even when that disk is missing; it makes at most 4 by 64 comparisons.
bool resolveCreateDisks(const ConfigSnapshot& snapshot, const CreateRequest& r, CreateDiskNames* names) {
    for (int i = 0; i < r.spareCount; ++i) {
        for (int j = 0; j < r.diskCount; ++j) {
            if (r.spares[i] == r.disks[j]) {
                print("spare disk %d is in array disk list\n", r.spares[i]);
                return false;
            }
        }
    }
    // Spares are resolved before disks, so with spare 9 and disk 8 both unusable, only the spare's
    // message appears. Slot i of names takes the name of the i-th number in the request's list.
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

bool askLargestSize(const KX_GroupRecord* group, KX_CreateLayout request, bool namesUnsupportedLevel,
                    std::uint64_t* largest) {
    // The layout arrives by value, so clearing its cache and option bits here leaves the caller's
    // copy as it was.
    request.cacheBits = 0;
    request.optionBits = 0;
    unsigned char reply[KX_CREATE_INFO_REPLY_SIZE] = {};
    const std::uint32_t status = KX_ApiGetCreateInfo(group, request, 0, 0, 0, 1, reply);
    if (status == KX_STS_DEVICE_SMART_ERROR) {
        print("The command failed because one of the drives is displaying SMART errors\n");
        return false;
    }
    // Without namesUnsupportedLevel this status is not singled out and gets printRequestFailure's
    // general message below.
    if (namesUnsupportedLevel && status == KX_STS_UNSUPPORT_FEATURE_SET) {
        print("Support for the selected raid level is disabled\n");
        return false;
    }
    if (status != KX_STS_SUCCESS) {
        printRequestFailure(status, "error determining maximum possible size, check arguments\n");
        return false;
    }
    *largest = KX_CreateInfoLargestSize(reply);
    return true;
}

LevelChoice createLevelChoice(const CreateRequest& r) {
    LevelChoice choice;
    // disks points at the request's own array rather than a copy. Spares and priority become only
    // given or not given; for example, priority 0 gives false.
    choice.level = r.level;
    choice.disks = r.disks;
    choice.diskCount = r.diskCount;
    choice.subMember = r.subMember;
    choice.spares = r.spareCount > 0;
    choice.priority = r.priority != 0;
    choice.noSync = r.noSync;
    return choice;
}

KX_CreateLayout createLayout(const CreateRequest& r, const LevelLayout& layout, const CreateDiskNames& names,
                             std::uint32_t optionBits) {
    KX_CreateLayout request;
    request.type = layout.type;
    request.memberCount = static_cast<std::uint32_t>(r.diskCount);
    request.spareCount = static_cast<std::uint32_t>(r.spareCount);
    request.cacheBits = r.cacheBits;
    request.optionBits = optionBits;
    request.legs = layout.legs;
    request.width = layout.width;
    request.members = names.disks;
    request.spares = r.spareCount > 0 ? names.spares : nullptr;
    return request;
}
