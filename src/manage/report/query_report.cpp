/*
 * Runs the query report. It refuses an empty request, then records the worst health of the named
 * arrays and the group's metrics. After that it either adds one JSON group object or prints the
 * versions block and the text sections in a fixed order.
 */
#include "manage/report/query_report.h"

#include <algorithm>

#include "frontend/health.h"
#include "frontend/json_run.h"
#include "frontend/metrics_report.h"
#include "frontend/output.h"
#include "frontend/snapshot_queries.h"
#include "manage/report/report_json.h"
#include "manage/report/versions_report.h"

namespace {

// The worst health of the arrays the request names, for "--health".
ArrayHealth requestedArraysHealth(const ManageRequest& request) {
    ArrayHealth health = ArrayHealth::kNormal;
    const ConfigSnapshot& snapshot = *request.snapshot;
    // Clamping keeps a negative or oversized count inside the request's array list; arrays that
    // are not found are skipped and leave the result unchanged.
    for (int i = 0; i < std::clamp(request.arrayCount, 0, kManageMaxArrays); ++i) {
        const int slot = findArray(snapshot, request.arrays[i]);
        if (slot >= 0) health = worseHealth(health, arrayHealth(snapshot.Arrays[slot]));
    }
    return health;
}

}  // namespace

int queryReport(const ManageRequest& request) {
    if (request.arrayCount <= 0 && request.controllerCount <= 0 && request.diskCount <= 0) {
        print("no controllers, arrays, or disks supplied try -qa instead\n");
        return 0;
    }
    noteReportedHealth(requestedArraysHealth(request));
    addRunGroupMetrics(request.group, request.snapshot);
    // The JSON path returns 1 even when a requested number names nothing; only the text path
    // reports that as a failure.
    if (jsonRun()) {
        addJsonGroup(kReportSchema, reportGroupJson(request));
        return 1;
    }
    versionsBlock();
    // Every list is printed; a number that names nothing fails the query all the same.
    int result = 1;
    if (request.controllerCount > 0 && controllerReport(request) == 0) result = 0;
    if (request.diskCount > 0 && diskReport(request) == 0) result = 0;
    const ConfigSnapshot& snapshot = *request.snapshot;
    if (snapshot.SepCount != 0) sepReport(snapshot);
    if (request.arrayCount > 0 && arrayReport(request) == 0) result = 0;
    return result;
}
