#include "arrays/initialize_disk.h"

#include <cstdint>
#include <cstring>

#include "api/controller_requests.h"
#include "api/physical_device_requests.h"
#include "channel/kx_status.h"
#include "config/snapshot.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "frontend/route_slots.h"
#include "frontend/snapshot_queries.h"

namespace {

bool failedElement(const SnapshotElement& element) {
    return std::strncmp(element.Error, "Fail", 4) == 0;
}

// The number of the first array, in slot order, that still has a member on disk `disk` that has not
// failed; -1 when none has. Every array is looked at: one whose member there failed does not hide
// another whose member is healthy.
int arrayUsingDisk(const ConfigSnapshot& snapshot, int disk) {
    for (int a = 0; a < arraySlotCount(snapshot); ++a) {
        const SnapshotArray& array = snapshot.Arrays[a];
        for (int p = 0; p < partCount(array); ++p) {
            const SnapshotLogicalDevice& part = array.Parts[p];
            for (int e = 0; e < memberElementCount(part); ++e)
                if (part.Elements[e].DeviceRoute == disk && !failedElement(part.Elements[e]))
                    return firstPart(array).DeviceRoute;
        }
    }
    return -1;
}

}  // namespace

int initializeDisks(const ManageRequest& request, bool clearMetadata) {
    if (request.diskCount <= 0) {
        print("no disks specified\n");
        return 0;
    }
    const ConfigSnapshot& snapshot = *request.snapshot;
    bool anyDone = false;
    bool anyNotDone = false;  // a disk asked for was refused or not initialised: the command fails
    for (int i = 0; i < request.diskCount; ++i) {
        const int disk = request.disks[i];
        if (lookupDisk(snapshot, disk) < 0) {
            print("disk %d not found\n", disk);
            print("disk %d not present or valid\n", disk);
            anyNotDone = true;
            continue;
        }
        const int index = findUsableDisk(snapshot, disk);
        if (index < 0) {
            print("disk %d not present or valid\n", disk);
            anyNotDone = true;
            continue;
        }
        const int array = arrayUsingDisk(snapshot, disk);
        if (array >= 0) {
            if (clearMetadata)
                print(
                    "Disk %d is part of array %d, any mounted files systems must be unmounted and\nthe array "
                    "deleted before you can clear metadata on this disk.\n\n",
                    disk, array);
            else
                print(
                    "Disk %d is part of array %d, any mounted files systems must be unmounted and\nthe array "
                    "deleted before this disk can be initialized.\n\n",
                    disk, array);
            anyNotDone = true;
            continue;
        }
        print("initializing disk %d\n", disk);
        KX_RouteSlot slot[1];
        putRouteName(slot[0], snapshot.Disks[index].Name);
        const std::uint32_t status =
            KX_ApiInitializePhysicalDevice(request.group, 1, slot, clearMetadata ? 1 : 0, 1);
        if (status == KX_STS_SUCCESS) {
            anyDone = true;
        } else {
            anyNotDone = true;
            // A refused initialisation prints nothing of its own; a driver that stopped answering does.
            if (driverStoppedAnswering(status)) {
                print("%s", kDriverStoppedMessage);
                return 0;
            }
        }
    }
    if (!anyDone) return 0;
    if (clearMetadata) {
        const std::uint32_t rescan = KX_ApiRescan(request.group, 0, 1);
        if (rescan != KX_STS_SUCCESS) printRequestFailure(rescan, "rescan failure\n");
    }
    return anyNotDone ? 0 : 1;
}

int initializeDisk(const ManageRequest& request) {
    return initializeDisks(request, false);
}

int clearDiskMetadata(const ManageRequest& request) {
    return initializeDisks(request, true);
}
