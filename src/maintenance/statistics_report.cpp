/*
 * Fetches the statistics record for the request's group into a tracked buffer, decodes it, and
 * outputs it either as a JSON group or as the text report. It returns 1 once output is done and 0
 * when the buffer is unavailable or the driver call fails.
 */
#include "maintenance/statistics_report.h"

#include "api/statistics_request.h"
#include "channel/kx_status.h"
#include "channel/tracked_block.h"
#include "channel/group_record.h"
#include "frontend/json_run.h"
#include "frontend/output.h"
#include "maintenance/statistics_json.h"
#include "maintenance/statistics_record.h"

int statisticsReport(const ManageRequest& request) {
    TrackedBlock record(KX_STATISTICS_REPLY_SIZE, "GetStats");
    if (!record.ok()) return 0;
    auto* bytes = static_cast<unsigned char*>(record.get());
    const std::uint32_t status = KX_ApiGetStats(request.group, bytes, KX_STATISTICS_REPLY_SIZE);
    if (status != KX_STS_SUCCESS) {
        print("get stats failure\n");
        return 0;
    }
    DriverStatistics stats;
    decodeStatistics(bytes, KX_STATISTICS_REPLY_SIZE, &stats);
    if (jsonRun()) {
        // A null group is reported as group number 0.
        addJsonGroup(kStatisticsSchema, statisticsGroupJson(request.group != nullptr ? request.group->number : 0u, stats));
        return 1;
    }
    print("%s\n", formatStatistics(stats).c_str());
    return 1;
}
