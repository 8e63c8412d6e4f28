/*
 * Reads the driver's statistics record with a single read request and copies up to 8,192 bytes of
 * the reply into the caller's record.
 */
#include "api/statistics_request.h"

#include <cstring>

#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "config/kx_core.h"

std::uint32_t KX_ApiGetStats(const KX_GroupRecord* group, unsigned char* record, std::uint32_t size) {
    if (record == nullptr) return KXTL_STS_INVALID_PARAMETER;
    const std::uint32_t length = size < KX_STATISTICS_REPLY_SIZE ? size : KX_STATISTICS_REPLY_SIZE;
    KX_RequestPlan plan;
    plan.tag = "KX_BufferPrintApiGetStats";
    plan.size = KX_READ_REQUEST_SIZE;
    plan.blockSize = KX_STATISTICS_REPLY_SIZE;
    plan.attempts = 1;
    plan.send = [&](KX_Core& core, unsigned char* block) {
        const std::uint32_t status =
            core.KX_ConfigRead(block, KX_STATISTICS_REPLY_SIZE, KX_READ_STATISTICS, 0);
        // The copy runs whatever the status, so a failed read leaves the block's bytes in record.
        // For example, size 100 copies 100 bytes and size 10,000 copies 8,192.
        std::memcpy(record, block, length);
        return status;
    };
    return KX_RunRequest(group, plan);
}
