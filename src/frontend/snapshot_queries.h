// Questions the front end and the array commands ask of the current group's configuration snapshot:
// finding the user's disk and array numbers, membership, spares, tasks and the array kinds some operations
// refuse. A disk number is a disk's DeviceRoute, an array number the DeviceRoute of a slot's first part.
//
// The snapshot's counts come from the driver's text and are not trusted: every walk here stays inside the
// records that exist (65 disks, 256 slots, 2 parts, 64 elements, 15 spares), and negative counts count as
// none. Callers that walk the records themselves should use the bounded counts below.
#pragma once

#include "config/snapshot.h"

// The bounded counts: how many records of each table may be read.
int diskRecordCount(const ConfigSnapshot& snapshot);
int arraySlotCount(const ConfigSnapshot& snapshot);
int controllerRecordCount(const ConfigSnapshot& snapshot);
int sepRecordCount(const ConfigSnapshot& snapshot);
int partCount(const SnapshotArray& array);
int spareCount(const SnapshotLogicalDevice& part);
// FirstCount x SecondCount, with negative counts taken as 0 and the product cut to the 64 Elements.
int memberElementCount(const SnapshotLogicalDevice& part);

// The array's type, state and task are those of its first part.
inline const SnapshotLogicalDevice& firstPart(const SnapshotArray& array) {
    return array.Parts[0];
}

// Index of the first disk in table order whose Type is not "Core" and whose DeviceRoute is number, or -1.
// Prints nothing.
int lookupDisk(const ConfigSnapshot& snapshot, int number);
// Index of the first disk of any type (the group's own device included) with that DeviceRoute, or -1.
int lookupDiskOfAnyType(const ConfigSnapshot& snapshot, int number);

// lookupDisk, printing "disk %d not found\n" when there is none.
int findDisk(const ConfigSnapshot& snapshot, int number);

// Index of the disk when it may be put into an array (Type "Disk", State neither "Locked" nor
// "SMART_error"); otherwise prints why and returns -1.
int findUsableDisk(const ConfigSnapshot& snapshot, int number);

// Prints "disk %d not found\n" for every number without a disk; true when all were found.
bool checkDisksExist(const ConfigSnapshot& snapshot, const int* numbers, int count);

// Slot index of the array, or -1. Prints nothing.
int findArray(const ConfigSnapshot& snapshot, int number);

// Whether disk `disk` backs one of the member elements of any part of array `array`; false when the
// array does not exist.
bool isArrayMember(const ConfigSnapshot& snapshot, int array, int disk);
// As isArrayMember, and the first element that disk backs has the Error "Fail".
bool isFailedMember(const ConfigSnapshot& snapshot, int array, int disk);
// Whether disk `disk` is one of the dedicated spares of any part of array `array`.
bool isDedicatedSpare(const ConfigSnapshot& snapshot, int array, int disk);

// The array exists and its task is not "NOT_ACTIVE".
bool hasActiveTask(const ConfigSnapshot& snapshot, int array);
// The array exists and its type keeps a copy of the data: RAID1, RAID1N, RAID10, RAID10N, RAID5, RAID50,
// RAID6 or RAID60.
bool isRedundant(const ConfigSnapshot& snapshot, int array);
bool isRedundantType(const char* type);
// The array exists and any of its parts is "OFFLINE".
bool isOfflineArray(const ConfigSnapshot& snapshot, int array);

// Disk record diskIndex has type "Promise" (a third-party RAID disk). With report set, prints
// "disk %d - this option is not supported on third party raid disks \n" with its number.
bool isForeignDisk(const ConfigSnapshot& snapshot, int diskIndex, bool report);
// Slot slotIndex has type "PROMISE". With report set, prints
// "array %d - this option is not supported on third party arrays \n" with its number.
bool isForeignArray(const ConfigSnapshot& snapshot, int slotIndex, bool report);

// 1 when every number of both lists names a disk (as lookupDisk) and all those disks sit on the same
// Controller. A number without a disk prints "disk %d not found\n" and makes the result 0; the first disk
// on another controller than the first one found returns 0 at once.
int sameController(const ConfigSnapshot& snapshot, const int* first, int firstCount, const int* second,
                   int secondCount);
