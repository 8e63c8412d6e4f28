// "-fr" / "--flashread": copies each selected controller's flash image to a file, or, without a file
// name, prints the LSI image headers found in it.
#pragma once

#include "frontend/manage_request.h"

// Returns 1 when every selected controller's flash image was read whole (and, given a file name, is in
// the file). Returns 0 after printing why not, at the first refusal: a size read or a block read the
// driver refuses (with its status), a size larger than any controller's flash, a file that cannot be
// written. The file then holds what it held before: the copy is written beside it and takes its name
// only when whole. An interrupt or a termination request during the copy removes the unfinished copy
// before the tool ends.
[[nodiscard]] int flashRead(const ManageRequest& request);
