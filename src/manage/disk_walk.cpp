/*
 * Finds the disks a setting may change, printing why any disk is left out.
 */
#include "manage/disk_walk.h"

#include "frontend/output.h"
#include "frontend/snapshot_queries.h"

bool noDisks(const ManageRequest& request) {
    if (request.diskCount > 0) return false;
    print("no disks specfied\n");
    return true;
}

int settingDiskIndex(const ManageRequest& request, int number) {
    const int index = findDisk(*request.snapshot, number);
    if (index < 0) {
        print("disk %d not present or valid\n", number);
        return -1;
    }
    // A missing disk and a foreign disk both give -1, which walkDisks treats as a stop.
    if (isForeignDisk(*request.snapshot, index, true)) return -1;
    return index;
}
