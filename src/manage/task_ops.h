// The manage operations on an array's background task: consistency checks with and without the bitmap
// ("-cs", "-ce", "-cbs", "-cbe"), task priority ("-p"), pausing, resuming or removing a task ("-t") and
// unlinking a copy ("-ul"). Each walks the request's arrays, prints one line per array it refuses and
// sends one request per accepted array to the request's group. Every routine returns 0 when a driver
// request it sent was refused (after its failure message), as it does for the refusals its rules name.
#pragma once

#include "frontend/manage_request.h"

[[nodiscard]] int checkStart(const ManageRequest& request);
[[nodiscard]] int checkEnd(const ManageRequest& request);
[[nodiscard]] int bitmapCheckStart(const ManageRequest& request);
[[nodiscard]] int bitmapCheckEnd(const ManageRequest& request);
[[nodiscard]] int setTaskPriority(const ManageRequest& request);
[[nodiscard]] int controlTask(const ManageRequest& request);
[[nodiscard]] int unlinkCopy(const ManageRequest& request);
