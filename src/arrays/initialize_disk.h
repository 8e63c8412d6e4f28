// Disk initialisation and metadata clearing, the manage command's "-id" and "-cm": fresh metadata for
// disks that no longer carry a healthy member of any array.
#pragma once

#include "frontend/manage_request.h"

// Initialise (clearMetadata false) or clear the metadata of (true) every disk of the request's disk
// list that passes its checks: no array has a member on it that has not failed, and it is not locked
// and shows no SMART errors. Initialising takes a new ("Unknown", shown as "New") or legacy disk as well
// as a plain one, since that is how such a disk becomes usable; it refuses a disk carrying a third party
// array's metadata and says to delete that array. Clearing metadata takes only plain disks. Returns 1
// when every disk was done, else 0 (the disks that pass are done all the same). After clearing metadata
// on any disk the group is rescanned ("rescan failure" when that fails, the result is not changed by it).
[[nodiscard]] int initializeDisks(const ManageRequest& request, bool clearMetadata);

// The two manage operations.
[[nodiscard]] int initializeDisk(const ManageRequest& request);
[[nodiscard]] int clearDiskMetadata(const ManageRequest& request);
