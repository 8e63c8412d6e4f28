// The query report as a JSON document ("--json"): one group object of "vezer.report/1" with the
// controllers, disks, enclosures and arrays the request names (every enclosure, as the text report shows
// them whatever the request names). Numbers that name nothing are left out. docs/json.md describes it.
#pragma once

#include <string>

#include "frontend/manage_request.h"

inline constexpr char kReportSchema[] = "vezer.report/1";

// The group object, {"group": N, "controllers": [...], "disks": [...], "enclosures": [...],
// "arrays": [...]}, of the request's snapshot.
std::string reportGroupJson(const ManageRequest& request);
