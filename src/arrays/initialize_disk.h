// Disk initialisation and metadata clearing, the manage command's "-id" and "-cm": fresh metadata for
// disks that no longer carry a healthy member of any array.
#pragma once

#include "frontend/manage_request.h"

// Initialise (clearMetadata false) or clear the metadata of (true) every disk of the request's disk
// list that passes its checks. Returns 1 when at least one disk was done, else 0. After clearing metadata
// the group is rescanned ("rescan failure" when that fails, the result stays 1).
[[nodiscard]] int initializeDisks(const ManageRequest& request, bool clearMetadata);

// The two manage operations.
[[nodiscard]] int initializeDisk(const ManageRequest& request);
[[nodiscard]] int clearDiskMetadata(const ManageRequest& request);
