// "-fr" / "--flashread": copies each selected controller's flash image to a file, or, without a file
// name, prints the LSI image headers found in it.
#pragma once

#include "frontend/manage_request.h"

// Returns 1 when every selected controller was read (a failed block read ends that controller's copy
// early); 0 after printing why not.
[[nodiscard]] int flashRead(const ManageRequest& request);
