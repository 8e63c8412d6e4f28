// The request transfers of a KX_Core: read requests, write requests and writes to a route device.
#include <cstdio>
#include <cstring>

#include "channel/kxtl.h"
#include "config/kx_core.h"
#include "channel/le_bytes.h"
#include "channel/tracked_block.h"

namespace {

constexpr std::uint32_t kReadRequestCommand = 1;
constexpr std::uint32_t kFixedWord2 = 2;
constexpr std::uint32_t kFixedWord1 = 1;
constexpr std::uint32_t kTransferContextSize = 1040;
constexpr std::uint32_t kOpenAlwaysExclusive = 7;
constexpr std::uint32_t kWriteThrough = 2;

std::uint64_t channelOffset(std::uint32_t channelId) {
    return static_cast<std::uint64_t>(channelId) * KX_CHANNEL_SECTOR;
}

// The bookkeeping block of one request transfer: which object sent which buffer with which code.
class TransferContext {
  public:
    TransferContext(const char* tag, const void* core, const void* buffer, std::uint32_t code)
        : block_(kTransferContextSize, tag) {
        if (!block_.ok()) return;
        auto* bytes = static_cast<unsigned char*>(block_.get());
        std::memset(bytes, 0, kTransferContextSize);
        std::memcpy(bytes, &core, sizeof core);
        std::memcpy(bytes + sizeof core, &buffer, sizeof buffer);
        KX_PutU32(bytes, sizeof core + sizeof buffer, code);
    }
    bool ok() const { return block_.ok(); }

  private:
    TrackedBlock block_;
};

void stampReadRequest(unsigned char* buffer, std::uint32_t channelId, std::uint64_t generation,
                      std::uint32_t code, std::uint64_t parameter) {
    KX_PutU32(buffer, KX_REQ_COMMAND, kReadRequestCommand);
    KX_PutU32(buffer, KX_REQ_CHANNEL_ID, channelId);
    KX_PutU64(buffer, KX_REQ_GENERATION, generation);
    KX_PutU32(buffer, KX_REQ_FIXED_2, kFixedWord2);
    KX_PutU32(buffer, KX_REQ_FIXED_1, kFixedWord1);
    KX_PutU32(buffer, KX_REQ_READ_CODE, code);
    // Other read codes carry a parameter the builder has already placed.
    if (code == KX_READ_CONFIG || code == KX_READ_USER_MESSAGES)
        KX_PutU32(buffer, KX_REQ_READ_PARAMETER, static_cast<std::uint32_t>(parameter));
    else if (code == KX_READ_LAST_STATUS)
        KX_PutU64(buffer, KX_REQ_READ_PARAMETER, parameter);
}

}  // namespace

std::uint32_t KX_Core::KX_ConfigRead(unsigned char* buffer, std::uint32_t replyLength, std::uint32_t code,
                                     std::uint64_t parameter) {
    stampReadRequest(buffer, channelId, generation, code, parameter);
    // Without a channel nothing can be sent; the caller must not take the block for a reply.
    if (channelHandle == 0 || channelId == 0) return KX_STS_INVALID_CORE_HANDLE;
    TransferContext context("KX_Core::KX_ConfigRead", this, buffer, code);
    if (!context.ok()) return KX_STS_NO_MEMORY_AVAILABLE;

    const std::uint64_t offset = channelOffset(channelId);
    std::uint32_t status = KXTL_DeviceIo(KXTL_WRITE, channelHandle, buffer, offset, KX_READ_REQUEST_SIZE);
    if (status != KX_STS_SUCCESS) return status;
    status = KXTL_DeviceIo(KXTL_READ, channelHandle, buffer, offset, replyLength);
    if (status != KX_STS_FAILURE) return status;

    // The driver refused the read: ask it why, so that the caller sees its reason.
    stampReadRequest(buffer, channelId, generation, KX_READ_LAST_STATUS, generation);
    status = KXTL_DeviceIo(KXTL_WRITE, channelHandle, buffer, offset, KX_READ_REQUEST_SIZE);
    if (status != KX_STS_SUCCESS) return status;
    status = KXTL_DeviceIo(KXTL_READ, channelHandle, buffer, offset, replyLength);
    if (status != KX_STS_SUCCESS) return status;
    return KX_GetU32(buffer, 0);
}

std::uint32_t KX_Core::KX_ConfigWrite(unsigned char* buffer, std::uint32_t length, std::uint32_t code) {
    KX_PutU32(buffer, KX_REQ_COMMAND, code);
    KX_PutU32(buffer, KX_REQ_CHANNEL_ID, channelId);
    KX_PutU64(buffer, KX_REQ_GENERATION, generation);
    KX_PutU32(buffer, KX_REQ_FIXED_2, kFixedWord2);
    KX_PutU32(buffer, KX_REQ_FIXED_1, kFixedWord1);
    if (channelHandle == 0 || channelId == 0) return KX_STS_INVALID_CORE_HANDLE;
    TransferContext context("KX_Core::KX_ConfigWrite", this, buffer, code);
    if (!context.ok()) return KX_STS_NO_MEMORY_AVAILABLE;

    const std::uint32_t status =
        KXTL_DeviceIo(KXTL_WRITE, channelHandle, buffer, channelOffset(channelId), length);
    if (status != KX_STS_FAILURE) return status;

    // The driver refused the request (a stale generation, a busy device, ...): its status says which.
    TrackedBlock block(KX_READ_REQUEST_SIZE + KX_PAGE_SIZE, "KX_Core::KX_ConfigWrite");
    if (!block.ok()) return KX_STS_FAILURE;
    unsigned char* statusBlock = block.pageAligned(KX_READ_REQUEST_SIZE);
    if (KX_ConfigRead(statusBlock, KX_READ_REQUEST_SIZE, KX_READ_LAST_STATUS,
                      static_cast<std::uint32_t>(generation)) != KX_STS_SUCCESS) {
        // The block still holds the stamped 1 of the status request, not the driver's answer.
        return KX_STS_FAILURE;
    }
    return KX_GetU32(statusBlock, 0);
}

std::uint32_t KX_Core::KX_ConfigWriteRoute(unsigned char* buffer, std::uint32_t length, std::uint32_t code,
                                           std::uint32_t route) {
    KX_PutU32(buffer, KX_REQ_COMMAND, code);
    KX_PutU32(buffer, KX_REQ_CHANNEL_ID, channelId);
    KX_PutU32(buffer, KX_REQ_FIXED_2, kFixedWord2);
    KX_PutU32(buffer, KX_REQ_FIXED_1, kFixedWord1);
    if (channelHandle == 0 || channelId == 0) return KX_STS_INVALID_CORE_HANDLE;

    char routePath[sizeof routePrefix + 24];
    std::snprintf(routePath, sizeof routePath, "%s%u/Device0", routePrefix, static_cast<unsigned>(route));
    const std::uint32_t routeHandle = KXTL_OpenDevice(routePath, kOpenAlwaysExclusive, kWriteThrough);
    if (routeHandle == 0) return KX_STS_INVALID_CORE_HANDLE;

    std::uint32_t status;
    {
        TransferContext context("KX_Core::KX_ConfigWriteRoute", this, buffer, code);
        // The route device has no status read-back: the transfer status is the result.
        status = context.ok()
                     ? KXTL_DeviceIo(KXTL_WRITE, routeHandle, buffer, channelOffset(channelId), length)
                     : KX_STS_NO_MEMORY_AVAILABLE;
    }
    KXTL_CloseDevice(routeHandle);
    return status;
}
