// The spare operations of the manage command: dedicated spares of redundant arrays ("-as", "-rs",
// "-ras") and global spares ("-ags", "-rgs"). Each checks the request's arrays and disks against the
// snapshot, prints one line per decision, sends its requests to the request's group and returns 1, or 0
// when a check or a driver request failed.
#pragma once

#include "frontend/manage_request.h"

[[nodiscard]] int addDedicatedSpares(const ManageRequest& request);
[[nodiscard]] int removeDedicatedSpares(const ManageRequest& request);
[[nodiscard]] int removeAllSpares(const ManageRequest& request);
[[nodiscard]] int addGlobalSpares(const ManageRequest& request);
[[nodiscard]] int removeGlobalSpares(const ManageRequest& request);
