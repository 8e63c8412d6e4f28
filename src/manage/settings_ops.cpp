/*
 * Carries out the manage operations that change settings or identify hardware: cache attributes of
 * arrays, read and write cache and SMART polling of disks, blinking the LEDs of one disk or of one
 * array's member disks, and a controller's WWID. Array operations pass a lambda to walkArrays that
 * returns an ArrayOutcome for each array. Disk operations pass a lambda to walkDisks that returns
 * true or false, and a captured driverStopped flag makes every later disk return false without a
 * request. Each disk request names a single disk through a route slot filled from that disk's
 * snapshot record.
 */
#include "manage/settings_ops.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "api/controller_requests.h"
#include "api/logical_device_requests.h"
#include "api/physical_device_requests.h"
#include "channel/kx_status.h"
#include "config/snapshot.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "frontend/route_slots.h"
#include "frontend/snapshot_queries.h"
#include "manage/array_walk.h"
#include "manage/disk_walk.h"
#include "platform/platform.h"

namespace {

// Each console wait lasts this long; waitForBlinkEnd keeps calling it while it times out, so a key
// press is noticed within about a third of a second.
constexpr std::uint32_t kKeyPollMilliseconds = 330;
// The blink name buffer holds one route slot for every element of every possible part, which is
// enough for any array's member disks.
constexpr int kMaxBlinkDisks = static_cast<int>(kSnapshotMaxParts * kSnapshotMaxElements);

// Sends one physical-device operation to the single disk at snapshot index `index` and returns the
// driver's status unchanged. The index must be valid in snapshot.Disks.
std::uint32_t diskOperation(const ManageRequest& request, int index, std::uint32_t operation) {
    KX_RouteSlot name[1];
    putRouteName(name[0], request.snapshot->Disks[index].Name);
    return KX_ApiManagePhysicalDevice(request.group, 1, name, 0, operation, 1);
}

// Until a key press on a console, the end of standard input when it is not one, or a stop request.
void waitForBlinkEnd() {
    // The loop has no body: any result other than a timeout ends the wait.
    while (platform::consoleWaitForUser(kKeyPollMilliseconds) == platform::UserWaitEnd::kTimedOut) {
    }
}

}  // namespace

// Walks the request's arrays with kStops. It refuses an array that has an active task (naming the
// task type) or that isForeignArray reports, and a refused cache request stops the walk. The
// result is walkArrays' result.
int setArrayCache(const ManageRequest& request) {
    if (noArrays(request)) return 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    return walkArrays(request, MissingArray::kStops, [&](const WalkedArray& array) {
        if (hasActiveTask(snapshot, array.number)) {
            print("can't set cache while %s task is active\n", array.part.TransformType);
            return ArrayOutcome::kRefused;
        }
        // A foreign array is refused without a message from this routine.
        if (isForeignArray(snapshot, array.slot, true)) return ArrayOutcome::kRefused;
        const std::uint32_t status =
            KX_ApiSetLogicalDeviceCache(request.group, array.part.Name, request.cacheAttributes, 1);
        if (status == KX_STS_SUCCESS) return ArrayOutcome::kDone;
        printRequestFailure(status, "error setting cache attributes\n");
        return ArrayOutcome::kStop;
    });
}

int setDiskCache(const ManageRequest& request) {
    if (noDisks(request)) return 0;
    // Each bit picks on or off for one cache: attributes with kCacheRead set and kCacheWriteBack
    // clear turn the read cache on and the write cache off.
    const bool read = (request.cacheAttributes & kCacheRead) != 0;
    const bool writeBack = (request.cacheAttributes & kCacheWriteBack) != 0;
    bool driverStopped = false;  // said once; the disks after it are not tried
    const DiskWalkResult walked = walkDisks(request, [&](const WalkedDisk& disk) {
        // Once the driver has stopped answering, each remaining disk reports false without a
        // request being sent.
        if (driverStopped) return false;
        std::uint32_t status =
            diskOperation(request, disk.index, read ? KX_PD_OP_READ_CACHE_ON : KX_PD_OP_READ_CACHE_OFF);
        if (status != KX_STS_SUCCESS) {
            printRequestFailure(status, "error setting read attributes disk %d\n", disk.number);
            // A read-cache refusal that is not a stopped driver still lets the write-cache request
            // go out, but the disk then counts as not done.
            driverStopped = driverStoppedAnswering(status);
            if (driverStopped) return false;
        }
        bool done = status == KX_STS_SUCCESS;
        status = diskOperation(request, disk.index,
                               writeBack ? KX_PD_OP_WRITE_CACHE_ON : KX_PD_OP_WRITE_CACHE_OFF);
        if (status != KX_STS_SUCCESS) {
            printRequestFailure(status, "error setting write attributes disk %d\n", disk.number);
            driverStopped = driverStoppedAnswering(status);
            done = false;
        }
        return done;
    });
    // The command succeeds only when the walk reports kDone.
    return walked == DiskWalkResult::kDone ? 1 : 0;
}

// Turns SMART polling on or off for each disk of the request, then asks for a rescan. It prints a
// line for each disk that changed.
int setSmartPolling(const ManageRequest& request) {
    if (noDisks(request)) return 0;
    bool driverStopped = false;  // said once; the disks after it are not tried
    const DiskWalkResult walked = walkDisks(request, [&](const WalkedDisk& disk) {
        if (driverStopped) return false;
        const std::uint32_t status = diskOperation(
            request, disk.index, request.smartPoll ? KX_PD_OP_SMART_POLL_ON : KX_PD_OP_SMART_POLL_OFF);
        if (status != KX_STS_SUCCESS) {
            printRequestFailure(status, "error setting SMART polling disk %d\n", disk.number);
            driverStopped = driverStoppedAnswering(status);
            return false;
        }
        print("SMART polling set %s for disk %d\n", request.smartPoll ? "on" : "off", disk.number);
        return true;
    });
    // A disk that stopped the walk leaves the rescan out, and so does a driver that stopped answering.
    if (walked == DiskWalkResult::kStopped || driverStopped) return 0;
    // A rescan is sent even when some disks returned false, as long as the walk did not stop and
    // the driver still answers.
    print("rescanning to activate changes\n");
    const std::uint32_t rescan = KX_ApiRescan(request.group, 0, 1);
    if (rescan != KX_STS_SUCCESS) {
        printRequestFailure(rescan, "rescan failure\n");
        return 0;
    }
    // A successful rescan still returns 0 unless every disk reported done.
    return walked == DiskWalkResult::kDone ? 1 : 0;
}

// Blinks exactly one disk or exactly one array's member disks until waitForBlinkEnd returns.
// Giving neither, both, or more than one of either prints a message and returns 0 before any
// request is sent.
int blink(const ManageRequest& request) {
    if (request.arrayCount <= 0 && request.diskCount <= 0) {
        print("no array or disks specified\n");
        return 0;
    }
    if (request.arrayCount > 0 && request.diskCount > 0) {
        print("specify array or disks, not both\n");
        return 0;
    }
    if (request.arrayCount > 1 || request.diskCount > 1) {
        print("only allowed to specify one array or one disk at a time\n");
        return 0;
    }
    const ConfigSnapshot& snapshot = *request.snapshot;
    // The slots are on the heap because the buffer is sized for the largest possible array.
    auto names = std::make_unique<KX_RouteSlot[]>(kMaxBlinkDisks);
    int count = 0;
    if (request.diskCount == 1) {
        const int number = request.disks[0];
        const int index = findDisk(snapshot, number);
        if (index < 0) {
            print("disk %d not present or valid\n", number);
            return 0;
        }
        print("identifying disk %d\n", number);
        putRouteName(names[count++], snapshot.Disks[index].Name);
    } else {
        const int number = request.arrays[0];
        const int slot = findArray(snapshot, number);
        if (slot < 0) {
            print("can't find array %d\n", number);
            return 0;
        }
        print("identifying array %d\n", number);
        const SnapshotArray& array = snapshot.Arrays[slot];
        for (int p = 0; p < partCount(array); ++p) {
            // count is checked against the buffer size in the element loop, so names stop being
            // added once every slot is filled.
            for (int e = 0; e < memberElementCount(array.Parts[p]) && count < kMaxBlinkDisks; ++e) {
                for (int d = 0; d < diskRecordCount(snapshot); ++d) {
                    const SnapshotDisk& disk = snapshot.Disks[d];
                    // Disks of type "Core" are never named. The first disk whose ID matches the
                    // element is taken, and the break keeps that element from being added twice.
                    // An element with no matching disk adds nothing, so count can be below the
                    // element total.
                    if (std::strcmp(disk.Type, "Core") == 0 || disk.ID != array.Parts[p].Elements[e].ID)
                        continue;
                    putRouteName(names[count++], disk.Name);
                    break;
                }
            }
        }
    }
    printExitPrompt();
    // One request names all collected disks, in the order of parts and then elements.
    const auto n = static_cast<std::uint32_t>(count);
    // An interrupt or a termination request ends the blink as a key does: the LEDs are put out before the
    // tool ends as the request asked.
    platform::catchStopRequests();
    // The blink requests' results are not used: a stopped blink cannot be helped from here.
    (void)KX_ApiManagePhysicalDevice(request.group, n, names.get(), 0, KX_PD_OP_BLINK_START, 1);
    // The stop request below is sent only after this wait returns.
    waitForBlinkEnd();
    (void)KX_ApiManagePhysicalDevice(request.group, n, names.get(), 0, KX_PD_OP_BLINK_STOP, 1);
    // Stop requests are released only after the LEDs have been told to stop.
    platform::releaseStopRequests();
    return 1;
}

// Sets the WWID of exactly one controller, given by its index in the snapshot. Any other
// controller count prints a message and returns 0.
int setWwid(const ManageRequest& request) {
    if (request.controllerCount != 1) {
        print("bad number of controllers supplied\n");
        return 0;
    }
    // The controller number is used both as a snapshot record index and as the index passed to the
    // serial lookup.
    const int controller = request.controllers[0];
    // The driver is told which controller by its serial number: one that is not there has none, and a
    // request with serial 0 must not be sent.
    if (controller < 0 || controller >= controllerRecordCount(*request.snapshot)) {
        print("controller %d not found\n", controller);
        return 0;
    }
    std::uint32_t status = KX_STS_SUCCESS;
    // status starts as success and is overwritten by the lookup. A refused lookup is reported with
    // the same "not found" wording as an out-of-range index.
    const std::uint64_t serial =
        KX_ApiGetControllerSerial(request.group, static_cast<std::uint32_t>(controller), &status);
    if (status != KX_STS_SUCCESS) {
        printRequestFailure(status, "controller %d not found\n", controller);
        return 0;
    }
    // The serial from the lookup, not the index, identifies the controller to the WWID request.
    status = KX_ApiSetControllerWwid(request.group, serial, request.wwid);
    if (status == KX_STS_SUCCESS) return 1;
    // The driver's refusal is the result; it has no message of its own.
    if (driverStoppedAnswering(status)) print("%s", kDriverStoppedMessage);
    // Any refusal returns 0, and only a stopped driver gets a message.
    return 0;
}
