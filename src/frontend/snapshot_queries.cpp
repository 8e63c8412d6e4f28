/*
 * Answers lookups on a ConfigSnapshot by the numbers users type. A disk number is matched against
 * each disk record's DeviceRoute, and an array number against the DeviceRoute of each slot's first
 * part. Every loop takes its limit from a bounded count helper, which clamps the raw count to its
 * table's capacity, so no walk leaves the fixed records whatever counts the snapshot holds. The
 * find and check routines print a message when they reject a number. The lookup and is routines
 * print nothing, except the foreign checks when asked to report.
 */
#include "frontend/snapshot_queries.h"

#include <cstring>

#include "frontend/output.h"

namespace {

// Clamps a raw count into 0..capacity. A negative count gives 0 and a larger one gives the
// capacity: 4000 disks against a capacity of 65 gives 65. The result therefore always fits an int.
int bounded(std::int64_t count, std::int64_t capacity) {
    if (count < 0) return 0;
    return static_cast<int>(count < capacity ? count : capacity);
}

bool equals(const char* text, const char* expected) {
    return std::strcmp(text, expected) == 0;
}

// Resolves an array number to its slot through findArray. It gives null when no first part has
// that DeviceRoute, which lets each caller answer false for an unknown array.
const SnapshotArray* arrayByNumber(const ConfigSnapshot& snapshot, int number) {
    const int slot = findArray(snapshot, number);
    return slot < 0 ? nullptr : &snapshot.Arrays[slot];
}

// The element of `array` backed by disk `disk`, or null.
const SnapshotElement* memberElement(const ConfigSnapshot& snapshot, int array, int disk) {
    // Walks each valid part and, in each, its bounded member elements, returning the first match.
    // A disk backing elements in two parts is therefore reported from the earlier part.
    const SnapshotArray* slot = arrayByNumber(snapshot, array);
    if (slot == nullptr) return nullptr;
    for (int p = 0; p < partCount(*slot); ++p) {
        const SnapshotLogicalDevice& part = slot->Parts[p];
        for (int e = 0; e < memberElementCount(part); ++e) {
            if (part.Elements[e].DeviceRoute == disk) return &part.Elements[e];
        }
    }
    return nullptr;
}

}  // namespace

int diskRecordCount(const ConfigSnapshot& snapshot) {
    return bounded(snapshot.DiskCount, kSnapshotMaxDisks);
}
int arraySlotCount(const ConfigSnapshot& snapshot) {
    return bounded(snapshot.ArrayCount, kSnapshotMaxArrays);
}
int controllerRecordCount(const ConfigSnapshot& snapshot) {
    return bounded(snapshot.ControllerCount, kSnapshotMaxControllers);
}
int sepRecordCount(const ConfigSnapshot& snapshot) {
    return bounded(snapshot.SepCount, kSnapshotMaxSeps);
}
int partCount(const SnapshotArray& array) {
    return bounded(array.PartCount, kSnapshotMaxParts);
}
int spareCount(const SnapshotLogicalDevice& part) {
    return bounded(part.SpareCount, kSnapshotMaxSpares);
}

// Negative factors are zeroed before multiplying in 64 bits, so a negative count cannot flip the
// sign. Even 0x7fffffff x 0x7fffffff, about 4.6e18, fits in int64 before it is cut to 64.
int memberElementCount(const SnapshotLogicalDevice& part) {
    const std::int64_t spans = part.FirstCount < 0 ? 0 : part.FirstCount;
    const std::int64_t members = part.SecondCount < 0 ? 0 : part.SecondCount;
    return bounded(spans * members, kSnapshotMaxElements);
}

int lookupDisk(const ConfigSnapshot& snapshot, int number) {
    for (int i = 0; i < diskRecordCount(snapshot); ++i) {
        const SnapshotDisk& disk = snapshot.Disks[i];
        // A "Core" record is never returned here, even when its DeviceRoute matches the number.
        // lookupDiskOfAnyType is the variant that includes it.
        if (!equals(disk.Type, "Core") && disk.DeviceRoute == number) return i;
    }
    return -1;
}

int lookupDiskOfAnyType(const ConfigSnapshot& snapshot, int number) {
    for (int i = 0; i < diskRecordCount(snapshot); ++i) {
        if (snapshot.Disks[i].DeviceRoute == number) return i;
    }
    return -1;
}

int findDisk(const ConfigSnapshot& snapshot, int number) {
    const int index = lookupDisk(snapshot, number);
    if (index < 0) print("disk %d not found\n", number);
    return index;
}

// The checks run in order: missing, State "Locked", State "SMART_error", then any Type other than
// "Disk". Only the first failure prints, so a locked disk of another type reports just the lock.
int findUsableDisk(const ConfigSnapshot& snapshot, int number) {
    const int index = lookupDisk(snapshot, number);
    if (index < 0) {
        print("disk %d not present.\n", number);
        return -1;
    }
    const SnapshotDisk& disk = snapshot.Disks[index];
    if (equals(disk.State, "Locked")) {
        print("Unable to access a locked disk. Disk %d. \n", number);
        return -1;
    }
    if (equals(disk.State, "SMART_error")) {
        print("Failed disk because of SMART errors. Disk %d. \n", number);
        return -1;
    }
    if (!equals(disk.Type, "Disk")) {
        print("Uninitialized disk or disk with unknown state found,\n\t %s %s, Disk %d.\n", disk.Type,
              disk.State, number);
        return -1;
    }
    return index;
}

bool checkDisksExist(const ConfigSnapshot& snapshot, const int* numbers, int count) {
    bool allFound = true;
    // The loop does not stop at the first miss, so one message is printed for each missing number.
    for (int i = 0; i < count; ++i) {
        if (findDisk(snapshot, numbers[i]) < 0) allFound = false;
    }
    return allFound;
}

int findArray(const ConfigSnapshot& snapshot, int number) {
    for (int slot = 0; slot < arraySlotCount(snapshot); ++slot) {
        // Each slot up to the bounded ArrayCount is compared by its first part alone, whatever its
        // PartCount.
        if (firstPart(snapshot.Arrays[slot]).DeviceRoute == number) return slot;
    }
    return -1;
}

bool isArrayMember(const ConfigSnapshot& snapshot, int array, int disk) {
    return memberElement(snapshot, array, disk) != nullptr;
}

bool isFailedMember(const ConfigSnapshot& snapshot, int array, int disk) {
    const SnapshotElement* element = memberElement(snapshot, array, disk);
    // Only the first element the disk backs is checked, so a "Fail" on a later element of the same
    // disk does not count.
    return element != nullptr && equals(element->Error, "Fail");
}

bool isDedicatedSpare(const ConfigSnapshot& snapshot, int array, int disk) {
    const SnapshotArray* slot = arrayByNumber(snapshot, array);
    if (slot == nullptr) return false;
    for (int p = 0; p < partCount(*slot); ++p) {
        const SnapshotLogicalDevice& part = slot->Parts[p];
        for (int s = 0; s < spareCount(part); ++s) {
            if (part.Spares[s].DeviceRoute == disk) return true;
        }
    }
    return false;
}

bool hasActiveTask(const ConfigSnapshot& snapshot, int array) {
    const SnapshotArray* slot = arrayByNumber(snapshot, array);
    return slot != nullptr && !equals(firstPart(*slot).TransformType, "NOT_ACTIVE");
}

bool isRedundantType(const char* type) {
    static const char* const kRedundant[] = {"RAID1", "RAID1N", "RAID10", "RAID10N",
                                             "RAID5", "RAID50", "RAID6",  "RAID60"};
    for (const char* name : kRedundant) {
        if (equals(type, name)) return true;
    }
    return false;
}

bool isRedundant(const ConfigSnapshot& snapshot, int array) {
    const SnapshotArray* slot = arrayByNumber(snapshot, array);
    return slot != nullptr && isRedundantType(firstPart(*slot).Type);
}

bool isOfflineArray(const ConfigSnapshot& snapshot, int array) {
    const SnapshotArray* slot = arrayByNumber(snapshot, array);
    if (slot == nullptr) return false;
    for (int p = 0; p < partCount(*slot); ++p) {
        if (equals(slot->Parts[p].State, "OFFLINE")) return true;
    }
    return false;
}

bool isForeignDisk(const ConfigSnapshot& snapshot, int diskIndex, bool report) {
    // The index is checked against the table capacity, not the record count. Any out-of-range
    // index is not foreign and prints nothing.
    if (diskIndex < 0 || diskIndex >= static_cast<int>(kSnapshotMaxDisks)) return false;
    const SnapshotDisk& disk = snapshot.Disks[diskIndex];
    if (!equals(disk.Type, "Promise")) return false;
    if (report)
        print("disk %d - this option is not supported on third party raid disks \n", disk.DeviceRoute);
    return true;
}

bool isForeignArray(const ConfigSnapshot& snapshot, int slotIndex, bool report) {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(kSnapshotMaxArrays)) return false;
    const SnapshotLogicalDevice& part = firstPart(snapshot.Arrays[slotIndex]);
    if (!equals(part.Type, "PROMISE")) return false;
    if (report) print("array %d - this option is not supported on third party arrays \n", part.DeviceRoute);
    return true;
}

int sameController(const ConfigSnapshot& snapshot, const int* first, int firstCount, const int* second,
                   int secondCount) {
    int result = 1;
    int controller = -1;
    bool haveController = false;
    // Both lists are walked as one sequence, first then second. The first disk found in either
    // list sets the controller that every later disk is compared with.
    const struct {
        const int* numbers;
        int count;
    } lists[] = {{first, firstCount}, {second, secondCount}};
    for (const auto& list : lists) {
        for (int i = 0; i < list.count; ++i) {
            const int index = findDisk(snapshot, list.numbers[i]);
            // A missing number prints through findDisk and zeroes the result, but the walk goes
            // on, so later missing numbers are reported too.
            if (index < 0) {
                result = 0;
                continue;
            }
            const int diskController = snapshot.Disks[index].Controller;
            if (!haveController) {
                controller = diskController;
                haveController = true;
            } else if (diskController != controller) {
                return 0;
            }
        }
    }
    return result;
}
