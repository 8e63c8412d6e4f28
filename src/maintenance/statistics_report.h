// "-gs": the driver's statistics for the current group.
#pragma once

#include "frontend/manage_request.h"

// Reads the statistics record and prints its report followed by "\n"; on any failure prints
// "get stats failure\n" and returns 0.
[[nodiscard]] int statisticsReport(const ManageRequest& request);
