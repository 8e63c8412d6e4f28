/*
 * Provides the rescan and buzzer operations for the manage command. Each ignores the request,
 * sends one call for currentGroup(), and returns 1 on success or 0 after printing a failure.
 */
#include "cli/manage_controller_ops.h"

#include "api/controller_requests.h"
#include "channel/kx_status.h"
#include "cli/groups.h"
#include "cli/output.h"

namespace {

int buzz(std::uint32_t on) {
    // The second argument is always 0. on is 1 for buzzerOn and 0 for buzzerOff.
    if (KX_ApiBuzz(currentGroup(), 0, on) != KX_STS_SUCCESS) {
        print("Buzz failure\n");
        return 0;
    }
    return 1;
}

}  // namespace

int rescanDisks(const ManageRequest&) {
    if (KX_ApiRescan(currentGroup(), 0, 1) != KX_STS_SUCCESS) {
        print("rescan failure\n");
        return 0;
    }
    return 1;
}

int buzzerOn(const ManageRequest&) {
    return buzz(1);
}
int buzzerOff(const ManageRequest&) {
    return buzz(0);
}
