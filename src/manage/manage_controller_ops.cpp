#include "manage/manage_controller_ops.h"

#include "api/controller_requests.h"
#include "channel/kx_status.h"
#include "frontend/output.h"

namespace {

int buzz(const ManageRequest& request, std::uint32_t on) {
    if (KX_ApiBuzz(request.group, 0, on) != KX_STS_SUCCESS) {
        print("Buzz failure\n");
        return 0;
    }
    return 1;
}

}  // namespace

int rescanDisks(const ManageRequest& request) {
    if (KX_ApiRescan(request.group, 0, 1) != KX_STS_SUCCESS) {
        print("rescan failure\n");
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
