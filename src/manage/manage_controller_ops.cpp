/*
 * Sends the controller-wide manage requests (disk rescan and the alarm buzzer) to request.group.
 * buzz serves both buzzer operations, which differ only in on being 1 or 0. A status other than
 * KX_STS_SUCCESS goes to printRequestFailure.
 */
#include "manage/manage_controller_ops.h"

#include "api/controller_requests.h"
#include "channel/kx_status.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"

namespace {

int buzz(const ManageRequest& request, std::uint32_t on) {
    const std::uint32_t status = KX_ApiBuzz(request.group, 0, on);
    if (status != KX_STS_SUCCESS) {
        printRequestFailure(status, "Buzz failure\n");
        return 0;
    }
    return 1;
}

}  // namespace

int rescanDisks(const ManageRequest& request) {
    // The rescan always passes 0 and 1 after the group, as buzz passes 0 before on.
    const std::uint32_t status = KX_ApiRescan(request.group, 0, 1);
    if (status != KX_STS_SUCCESS) {
        printRequestFailure(status, "rescan failure\n");
        return 0;
    }
    return 1;
}

int buzzerOn(const ManageRequest& request) {
    return buzz(request, 1);
}
int buzzerOff(const ManageRequest& request) {
    return buzz(request, 0);
}
