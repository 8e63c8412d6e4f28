/*
 * Writes one system log entry by handing KX_RunRequest a device control plan. No group or
 * configuration read is involved: the 44-byte block is filled once and passed through
 * KXTL_DeviceControl in a single attempt.
 */
#include "api/system_log_request.h"

#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "channel/kxtl.h"
#include "channel/le_bytes.h"

std::uint32_t KX_ApiWriteSystemLog(std::uint32_t eventCode,
                                   const std::array<std::uint32_t, KX_SYSTEM_LOG_ARGUMENTS>& arguments,
                                   std::uint32_t* systemError) {
    *systemError = 0;
    KX_RequestPlan plan;
    plan.tag = "KX_ApiWriteSystemLog";
    plan.size = KX_SYSTEM_LOG_BLOCK_SIZE;
    plan.attempts = 1;
    plan.controlDevice = KX_SYSTEM_LOG_DEVICE;
    plan.openError = systemError;
    plan.fill = [&](unsigned char* block) {
        KX_PutU32(block, KX_SL_EVENT_CODE, eventCode);
        KX_PutU32(block, KX_SL_EVENT_CODE_COPY, eventCode);
        KX_PutU32(block, KX_SL_ARGUMENT_COUNT, KX_SYSTEM_LOG_ARGUMENTS);
        // The arguments occupy offsets 12 to 43, so eight words fill the 44-byte block exactly.
        for (std::uint32_t i = 0; i < KX_SYSTEM_LOG_ARGUMENTS; ++i)
            KX_PutU32(block, KX_SL_ARGUMENTS + 4 * i, arguments[i]);
        return KX_STS_SUCCESS;
    };
    plan.control = [systemError](std::uint32_t handle, unsigned char* block) {
        return KXTL_DeviceControl(handle, KX_SYSTEM_LOG_CONTROL, block, KX_SYSTEM_LOG_BLOCK_SIZE,
                                  systemError);
    };
    return KX_RunRequest(nullptr, plan);
}
