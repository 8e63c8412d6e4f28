// The manage operations that change how an array is presented or prepare it to leave the system: hide
// ("-h") and unhide ("-uh"), name ("-n"), background scan ("-sa"), recover an off-line array ("-rcv"),
// secure erase after a typed confirmation ("-se") and prepare to remove ("-ptr"). Each walks the
// request's arrays, prints one line per array it refuses and sends its requests to the request's group.
// A driver refusal reported with a failure message makes the routine return 0.
#pragma once

#include "frontend/manage_request.h"

[[nodiscard]] int hideArrays(const ManageRequest& request);
[[nodiscard]] int unhideArrays(const ManageRequest& request);
[[nodiscard]] int nameArrays(const ManageRequest& request);
[[nodiscard]] int setArrayScan(const ManageRequest& request);
[[nodiscard]] int recoverArrays(const ManageRequest& request);
[[nodiscard]] int secureEraseArrays(const ManageRequest& request);
[[nodiscard]] int prepareToRemove(const ManageRequest& request);
