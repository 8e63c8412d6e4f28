#include "manage/report/query_report.h"

#include "frontend/output.h"
#include "manage/report/versions_report.h"

int queryReport(const ManageRequest& request) {
    if (request.arrayCount <= 0 && request.controllerCount <= 0 && request.diskCount <= 0) {
        print("no controllers, arrays, or disks supplied try -qa instead\n");
        return 0;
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
