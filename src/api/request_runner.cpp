#include "api/request_runner.h"

#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "channel/tracked_block.h"

std::uint64_t KX_ListRequestSize(std::uint64_t n) {
    return ((n + 64) * 16 + 511) / 512 * 512;
}

std::uint32_t KX_RunRequest(const KX_GroupRecord* group, const KX_RequestPlan& plan) {
    if (group == nullptr || plan.tag == nullptr || plan.size < KX_REQUEST_HEADER_SIZE)
        return KXTL_STS_INVALID_PARAMETER;
    const std::uint32_t blockSize = plan.blockSize > plan.size ? plan.blockSize : plan.size;

    KXTL_LockGuard lock;
    TrackedBlock block(static_cast<std::uint64_t>(blockSize) + KX_PAGE_SIZE, plan.tag);
    if (!block.ok()) return KX_STS_NO_MEMORY_AVAILABLE;
    unsigned char* request = block.pageAligned(blockSize);
    KX_PutU32(request, KX_REQ_CALLER_WORD, plan.callerWord);
    if (plan.fill) {
        const std::uint32_t status = plan.fill(request);
        if (status != KX_STS_SUCCESS) return status;
    }

    std::uint32_t status = KX_STS_INVALID_CORE_HANDLE;
    for (std::uint32_t attempt = 0; attempt < plan.attempts; ++attempt) {
        // Each attempt reads the configuration afresh, so the resend carries the current generation.
        KX_Core core(group->path, group->name);
        if (core.channelHandle == 0) return KX_STS_INVALID_CORE_HANDLE;
        if (plan.resolve) {
            status = plan.resolve(core, request);
            if (status != KX_STS_SUCCESS) return status;
        }
        status = plan.send ? plan.send(core, request) : core.KX_ConfigWrite(request, plan.size, plan.command);
        // The driver answers 38 when the configuration changed between the read and the write.
        if (status != KX_STS_INVALID_GENERATION_NUMBER) break;
    }
    return status;
}
