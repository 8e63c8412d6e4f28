// "-sg": the SMART logs and attribute values of the selected disks, fetched one page per request.
#pragma once

#include <string>

#include "frontend/manage_request.h"
#include "maintenance/smart_pages.h"

// Decodes reply (length bytes) as report number report (0 to 6) and formats it.
std::string formatSmartReport(int report, const unsigned char* reply, std::size_t length);

// Prints the reports request.smartLogs for each disk of request.disks. Returns 0 for no report number,
// no disk, a disk number that names no disk (the report ends there) or a report number outside 0..6, and
// when the driver refused a report ("error reading SMART data of disk %d: KX_STS_... (N)\n"; the disk's
// remaining reports are skipped, the other disks reported); otherwise 1.
[[nodiscard]] int smartReport(const ManageRequest& request);
