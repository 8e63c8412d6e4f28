// The one-shot firmware requests: the controller-type check, the region write and the flash read.
#include <cstring>

#include "api/firmware_chunk.h"
#include "api/firmware_requests.h"
#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "channel/tracked_block.h"
#include "config/kx_core.h"

namespace {

// 9,216 bytes: the 5,120-byte chunk request plus 4,096 bytes more, leaving room for pageAligned to
// place the request inside the block.
constexpr std::uint32_t kRegionBlockSize = 9216;

// Picks one chunk size for a whole region write: 4,096, unless length is a multiple of 4,096, in
// which case it is the largest power-of-two multiple of 4,096, up to 64 KiB, that divides length.
// Example: 24,576 gives 8,192, since 16,384 does not divide it; 10,000 gives 4,096 and goes out as
// 4,096, 4,096 and 1,808 bytes.
std::uint32_t regionChunkSize(std::uint32_t length) {
    std::uint32_t size = KX_FLASH_PIECE_SIZE;
    if (length % KX_FLASH_PIECE_SIZE != 0) return size;
    while (size * 2 <= KX_FLASH_MAX_CHUNK && length % (size * 2) == 0) size *= 2;
    return size;
}

}  // namespace

std::uint32_t KX_FirmwareImageRoom(std::uint32_t length) {
    // Rounds up in 64 bits so that lengths near 4 GiB do not wrap, and the result saturates at
    // 0xFFFFFFFF. Example: 5,000 rounds to 8,192, giving 12,288; 0 gives 4,096.
    const std::uint64_t rounded = (static_cast<std::uint64_t>(length) + KX_FLASH_PIECE_SIZE - 1) /
                                  KX_FLASH_PIECE_SIZE * KX_FLASH_PIECE_SIZE;
    const std::uint64_t room = rounded + KX_LSI_WRAPPER_SIZE;
    return room > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(room);
}

// Runs the check as one request. fill writes the key and the pair, each 16-bit id widened to a
// 32-bit word. resolve only confirms that the key is among the fresh configuration's controllers.
std::uint32_t KX_ApiDirectCheckControllerPCIID(const KX_GroupRecord* group, std::uint64_t key,
                                               std::uint16_t vendor, std::uint16_t device,
                                               std::uint32_t callerWord) {
    KX_RequestPlan plan;
    plan.tag = "KX_ApiDirectCheckControllerPCIID";
    plan.size = KX_FIXED_REQUEST_SIZE;
    plan.command = KX_CMD_CHECK_CONTROLLER_TYPE;
    plan.callerWord = callerWord;
    plan.attempts = 1;
    plan.fill = [&](unsigned char* block) {
        KX_PutU64(block, KX_CHECK_KEY, key);
        KX_PutU32(block, KX_CHECK_VENDOR, vendor);
        KX_PutU32(block, KX_CHECK_DEVICE, device);
        return KX_STS_SUCCESS;
    };
    plan.resolve = [key](KX_Core& core, unsigned char*) {
        // KX_FindControllerById gives an index; an index at or past controllerCount means the key
        // is not known.
        return core.KX_FindControllerById(key) < core.controllerCount ? KX_STS_SUCCESS
                                                                      : KX_STS_CONTROLLER_DEVICE_NOT_FOUND;
    };
    const std::uint32_t status = KX_RunRequest(group, plan);
    return status == KX_STS_SUCCESS ? KX_STS_SUCCESS : KX_STS_INVALID_PCI_ID;
}

std::uint32_t KX_ApiUpdateFirmwareRegion(const KX_GroupRecord* group, const unsigned char* data,
                                         std::uint32_t length, std::uint32_t target, std::uint64_t key,
                                         std::uint16_t vendor, std::uint16_t device,
                                         std::uint32_t callerWord) {
    // The size limit is checked before the pointers, so an oversized call reports
    // KXTL_STS_INVALID_BUFFER even with a null group.
    if (length > 0x200000) return KXTL_STS_INVALID_BUFFER;
    if (group == nullptr || (data == nullptr && length != 0)) return KXTL_STS_INVALID_PARAMETER;
    // The lock is held across every chunk, so no other locked request interleaves with the write.
    KXTL_LockGuard lock;
    // One block serves every chunk, since the chunks go out one at a time.
    TrackedBlock block(kRegionBlockSize, "KX_ApiUpdateFirmwareRegion");
    if (!block.ok()) return KX_STS_NO_MEMORY_AVAILABLE;
    unsigned char* request = block.pageAligned(KX_FLASH_CHUNK_REQUEST_SIZE);
    const KX_ChunkTarget to{group, key, vendor, device, callerWord};
    const std::uint32_t chunkSize = regionChunkSize(length);
    std::uint32_t status = KX_STS_SUCCESS;
    // Stops at the first failing chunk. With length at most 2 MiB, done cannot wrap. A zero length
    // sends nothing and returns KX_STS_SUCCESS. Example: 0x30000 bytes go as three 64 KiB chunks.
    for (std::uint32_t done = 0; done < length && status == KX_STS_SUCCESS; done += chunkSize) {
        // Only the last chunk can be shorter than chunkSize.
        const std::uint32_t chunk = length - done < chunkSize ? length - done : chunkSize;
        status =
            KX_SendFlashChunk(to, request, data + done, chunk, target + done, KX_ResendBudget::kPerPiece);
    }
    return status;
}

std::uint32_t KX_ApiReadFirmware(const KX_GroupRecord* group, unsigned char* buffer, std::uint32_t length,
                                 std::uint32_t address, std::uint32_t selector, std::uint64_t key,
                                 std::uint32_t callerWord) {
    if (length > KX_FLASH_MAX_READ) return KXTL_STS_INVALID_BUFFER;
    if (buffer == nullptr && length != 0) return KXTL_STS_INVALID_PARAMETER;
    KX_RequestPlan plan;
    plan.tag = "KX_ApiReadFirmware";
    plan.size = KX_READ_REQUEST_SIZE;
    // The block must hold the reply of length bytes as well as the request, so it takes the larger
    // of the two sizes.
    plan.blockSize = length > KX_READ_REQUEST_SIZE ? length : KX_READ_REQUEST_SIZE;
    plan.callerWord = callerWord;
    plan.send = [&](KX_Core& core, unsigned char* block) {
        // The reply replaces the block, so every attempt fills the request again.
        std::memset(block, 0, plan.blockSize);
        KX_PutU32(block, KX_REQ_CALLER_WORD, callerWord);
        KX_PutU64(block, KX_FLASH_READ_KEY, key);
        KX_PutU32(block, KX_FLASH_READ_SELECTOR, selector);
        KX_PutU32(block, KX_FLASH_READ_LENGTH, length);
        KX_PutU32(block, KX_FLASH_READ_ADDRESS, address);
        // The reply is read into the same block and copied out from its start, whatever the
        // status.
        const std::uint32_t status = core.KX_ConfigRead(block, length, KX_READ_FLASH, 0);
        if (length != 0) std::memcpy(buffer, block, length);
        return status;
    };
    return KX_RunRequest(group, plan);
}
