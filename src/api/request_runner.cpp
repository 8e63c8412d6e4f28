#include "api/request_runner.h"

#include "channel/kx_status.h"
#include "channel/kxtl.h"
#include "channel/le_bytes.h"
#include "channel/tracked_block.h"
#include "platform/platform.h"

namespace {

// Sends the block on core, again after each pause while a polling read finds nothing yet.
std::uint32_t sendPolling(KX_Core& core, const KX_RequestPlan& plan, unsigned char* request) {
    auto sendOnce = [&] {
        return plan.send ? plan.send(core, request) : core.KX_ConfigWrite(request, plan.size, plan.command);
    };
    std::uint32_t status = sendOnce();
    while (status == KX_STS_SUCCESS && plan.again && plan.again(request)) {
        // Other work of the process may use the driver while this one waits for something to read.
        KXTL_Unlock();
        platform::sleepMilliseconds(plan.pauseMilliseconds);
        KXTL_Lock();
        status = sendOnce();
    }
    return status;
}

// One attempt of a device control plan.
std::uint32_t sendOnControlDevice(const KX_RequestPlan& plan, unsigned char* request) {
    std::uint32_t error = 0;
    const std::uint32_t handle = KXTL_OpenControlDevice(plan.controlDevice, &error);
    if (handle == 0) {
        if (plan.openError != nullptr) *plan.openError = error;
        return KX_STS_INVALID_CORE_HANDLE;
    }
    const std::uint32_t status = plan.control ? plan.control(handle, request) : KXTL_STS_INVALID_PARAMETER;
    KXTL_CloseDevice(handle);
    return status;
}

}  // namespace

std::uint64_t KX_ListRequestSize(std::uint64_t n) {
    return ((n + 64) * 16 + 511) / 512 * 512;
}

std::uint32_t KX_RunRequest(const KX_GroupRecord* group, const KX_RequestPlan& plan) {
    const bool toChannel = plan.controlDevice == nullptr;
    if (plan.tag == nullptr || (toChannel && (group == nullptr || plan.size < KX_REQUEST_HEADER_SIZE)) ||
        plan.size == 0)
        return KXTL_STS_INVALID_PARAMETER;
    const std::uint32_t blockSize = plan.blockSize > plan.size ? plan.blockSize : plan.size;

    KXTL_LockGuard lock;
    TrackedBlock block(static_cast<std::uint64_t>(blockSize) + KX_PAGE_SIZE, plan.tag);
    if (!block.ok()) return plan.noMemoryStatus;
    unsigned char* request = block.pageAligned(blockSize);
    if (toChannel) KX_PutU32(request, KX_REQ_CALLER_WORD, plan.callerWord);
    if (plan.fill) {
        const std::uint32_t status = plan.fill(request);
        if (status != KX_STS_SUCCESS) return status;
    }

    std::uint32_t status = KX_STS_INVALID_CORE_HANDLE;
    for (std::uint32_t attempt = 0; attempt < plan.attempts; ++attempt) {
        if (toChannel) {
            // Each attempt reads the configuration afresh, so a resend carries the current generation.
            KX_Core core(group->path, group->name);
            // Without a channel the configuration read nothing: resolving names in it would only find
            // them missing.
            if (core.channelHandle == 0 || core.channelId == 0) return KX_STS_INVALID_CORE_HANDLE;
            if (plan.resolve) {
                status = plan.resolve(core, request);
                if (status != KX_STS_SUCCESS) return status;
            }
            status = sendPolling(core, plan, request);
        } else {
            status = sendOnControlDevice(plan, request);
        }
        // The driver answers KX_STS_INVALID_GENERATION_NUMBER when the configuration changed between the
        // read and the write.
        if (status != KX_STS_INVALID_GENERATION_NUMBER) break;
    }
    return status;
}
