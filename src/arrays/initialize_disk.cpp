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

constexpr int kForeignDisk = -2;  // findInitializableDisk refused a third party disk with its own message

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

bool typeIs(const SnapshotDisk& disk, const char* type) {
    return std::strcmp(disk.Type, type) == 0;
}

// The number of the first third party array (type "PROMISE") with a member on disk `disk`, or -1.
int foreignArrayOnDisk(const ConfigSnapshot& snapshot, int disk) {
    for (int a = 0; a < arraySlotCount(snapshot); ++a) {
        const SnapshotLogicalDevice& part = firstPart(snapshot.Arrays[a]);
        if (!isForeignArray(snapshot, a, false)) continue;
        for (int e = 0; e < memberElementCount(part); ++e)
            if (part.Elements[e].DeviceRoute == disk) return part.DeviceRoute;
    }
    return -1;
}

// The index of the disk when fresh metadata may be written to it, else -1 after saying why. Initialising
// is how a new disk ("Unknown", shown as "New") or a legacy one becomes usable, so those are taken along
// with plain disks; locked and SMART-error disks are refused as everywhere. A disk carrying a third
// party array's metadata is refused with how to free it: deleting that array gives the disk fresh
// metadata.
int findInitializableDisk(const ConfigSnapshot& snapshot, int number) {
    const int index = lookupDisk(snapshot, number);
    if (index < 0) return findUsableDisk(snapshot, number);
    const SnapshotDisk& disk = snapshot.Disks[index];
    // A locked or SMART-error disk of any type gets findUsableDisk's refusal.
    if (std::strcmp(disk.State, "Locked") == 0 || std::strcmp(disk.State, "SMART_error") == 0)
        return findUsableDisk(snapshot, number);
    if (typeIs(disk, "Promise")) {
        const int array = foreignArrayOnDisk(snapshot, number);
        if (array >= 0)
            print(
                "Disk %d carries the metadata of third party array %d, the array must be deleted\n(vezer -D "
                "-a %d) before this disk can be initialized.\n\n",
                number, array, array);
        else
            print(
                "Disk %d carries third party raid metadata, its array must be deleted (vezer -D)\nbefore this "
                "disk can be initialized.\n\n",
                number);
        return kForeignDisk;
    }
    if (typeIs(disk, "Unknown") || typeIs(disk, "Legacy")) return index;
    return findUsableDisk(snapshot, number);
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
        // Clearing metadata takes only disks that may go into arrays; initialising also new and legacy ones.
        const int index = clearMetadata ? findUsableDisk(snapshot, disk) : findInitializableDisk(snapshot, disk);
        if (index == kForeignDisk) continue;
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
