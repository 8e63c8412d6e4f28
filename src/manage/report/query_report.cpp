#include "manage/report/query_report.h"

#include "frontend/output.h"
#include "manage/report/versions_report.h"

int queryReport(const ManageRequest& request) {
    if (request.arrayCount <= 0 && request.controllerCount <= 0 && request.diskCount <= 0) {
        print("no controllers, arrays, or disks supplied try -qa instead\n");
        return 0;
    }
    versionsBlock();
    if (request.controllerCount > 0) controllerReport(request);
    if (request.diskCount > 0) diskReport(request);
    const ConfigSnapshot& snapshot = *request.snapshot;
    if (snapshot.SepCount != 0) sepReport(snapshot);
    if (request.arrayCount > 0) arrayReport(request);
    return 1;
}
