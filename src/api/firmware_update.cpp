// The firmware update run: initialise from an image, send the chunks one call at a time, finish.
#include <cstring>
#include <iterator>
#include <vector>

#include "api/firmware_chunk.h"
#include "api/firmware_image.h"
#include "api/firmware_requests.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "channel/tracked_block.h"
#include "platform/platform.h"

namespace {

// Same size as the region write's block: one 5,120-byte chunk request plus 4,096 bytes of room for
// pageAligned.
constexpr std::uint32_t kRequestBlockSize = 9216;
constexpr std::uint32_t kChunkPauseMs = 100;

// Controller kinds whose flash keeps the image's version name in the block at 0x18000.
constexpr KX_PciPair kVersionBlockPairs[] = {{0x182F, 0x0005}, {0x1166, 0x0241}};
constexpr std::uint32_t kVersionBlockAddress = 0x18000;
constexpr std::uint32_t kVersionBlockSize = 4096;
// Offset inside the 4,096-byte version block where Finish writes KX_VERSION_NAME_SIZE bytes of the
// image's version name.
constexpr std::uint32_t kVersionBlockName = 66;

// LSI wrapper header offsets.
constexpr std::uint32_t kWrapperLength = 0;
// The three signature words sit at offsets 4, 8 and 12.
constexpr std::uint32_t kWrapperSignature = 4;
constexpr std::uint32_t kWrapperMarker = 16;
constexpr std::uint32_t kWrapperFlashNumber = 20;
// Holds length XOR flashNumber XOR the marker, tying the header's fields together.
constexpr std::uint32_t kWrapperCheck = 24;
constexpr std::uint32_t kMpi1Signature[3] = {0x5AEAA55A, 0xA55AEAA5, 0x5AA55AEA};

// One run of consecutive flash writes: chunks pieces of chunkSize bytes, the last possibly
// shorter. NextChunk lowers remaining and advances data and target as it sends.
struct Region {
    std::uint32_t chunkSize = 0;
    std::uint32_t remaining = 0;  // bytes still to send
    std::uint32_t target = 0;     // flash address of the next chunk
    std::uint32_t chunks = 0;
    const unsigned char* data = nullptr;  // the next chunk's data
};

// The one update context of the process, cleared at each initialisation.
struct UpdateContext {
    const KX_GroupRecord* group = nullptr;
    std::uint64_t key = 0;
    std::uint32_t callerWord = 0;
    KX_PciPair pair{};
    // Counts NextChunk calls, refused and surplus ones included; Finish compares it with the sum
    // of the regions' chunks.
    std::uint32_t chunksSent = 0;
    // Kept for Finish, which copies the version name from it, so the caller's buffer must outlive
    // the run.
    const unsigned char* image = nullptr;
    std::vector<Region> regions;
    // One request block serves every region: the chunks go out one at a time.
    TrackedBlock* request = nullptr;
};

// A function-local static, so the context exists from first use; each public entry takes
// KXTL_LockGuard before touching it.
UpdateContext& context() {
    static UpdateContext updateContext;
    return updateContext;
}

// Nulling the pointer makes a second release harmless and makes NextChunk refuse to send after
// Finish.
void releaseRequestBlock() {
    delete context().request;
    context().request = nullptr;
}

void resetContext(const KX_GroupRecord* group, std::uint64_t key, std::uint32_t callerWord) {
    // The old block is freed first, because assigning a fresh context would drop its pointer.
    // Every field, regions and chunksSent included, returns to its default.
    releaseRequestBlock();
    context() = UpdateContext{};
    context().group = group;
    context().key = key;
    context().callerWord = callerWord;
}

// Offers pairs to the controller in order; the first one confirmed becomes the context's.
std::uint32_t matchPair(const KX_PciPair* pairs, std::uint32_t count) {
    // With count 0 the result stays KX_STS_CONTROLLER_DEVICE_NOT_FOUND; otherwise it is the status
    // of the last pair tried.
    std::uint32_t status = KX_STS_CONTROLLER_DEVICE_NOT_FOUND;
    for (std::uint32_t i = 0; i < count; ++i) {
        status = KX_ApiDirectCheckControllerPCIID(context().group, context().key, pairs[i].vendor,
                                                  pairs[i].device, context().callerWord);
        if (status == KX_STS_SUCCESS) {
            context().pair = pairs[i];
            return status;
        }
    }
    return status;
}

std::uint32_t allocateRequestBlock() {
    // The block is stored even when allocation fails, so the next reset or Finish still deletes
    // it.
    context().request = new TrackedBlock(kRequestBlockSize, "KX_ApiUpdateFirmwareInit");
    return context().request->ok() ? KX_STS_SUCCESS : KX_STS_NO_MEMORY_AVAILABLE;
}

std::uint32_t initLsi(unsigned char* image, std::uint32_t length, std::uint32_t capacity,
                      std::uint32_t flashNumber, std::uint32_t* total) {
    // Room is checked before any request. The buffer is rewritten only after a pair is confirmed
    // and the block allocated, so a failed init leaves the image bytes as given.
    if (capacity < KX_FirmwareImageRoom(length)) return KXTL_STS_INVALID_BUFFER;
    const std::uint32_t matched = matchPair(KX_LSI_CONTROLLER_PAIRS, std::size(KX_LSI_CONTROLLER_PAIRS));
    if (matched != KX_STS_SUCCESS) return matched;
    if (allocateRequestBlock() != KX_STS_SUCCESS) return KX_STS_NO_MEMORY_AVAILABLE;

    const std::uint32_t imageChunks = (length + KX_FLASH_PIECE_SIZE - 1) / KX_FLASH_PIECE_SIZE;
    // The ranges overlap, hence memmove. Example: length 5,000 gives two image chunks. The image
    // moves to bytes 4,096..9,095, bytes 9,096..12,287 are zeroed and the header fills 0..4,095,
    // for three chunks in all; this matches KX_FirmwareImageRoom(5000) = 12,288.
    std::memmove(image + KX_LSI_WRAPPER_SIZE, image, length);
    // The last chunk goes out whole: what follows the image in it is zero, not stale buffer contents.
    std::memset(image + KX_LSI_WRAPPER_SIZE + length, 0, imageChunks * KX_FLASH_PIECE_SIZE - length);
    std::memset(image, 0, KX_LSI_WRAPPER_SIZE);
    KX_PutU32(image, kWrapperLength, length);
    for (std::uint32_t i = 0; i < 3; ++i) KX_PutU32(image, kWrapperSignature + 4 * i, kMpi1Signature[i]);
    KX_PutU32(image, kWrapperMarker, KX_LSI_WRAPPER_MARKER);
    KX_PutU32(image, kWrapperFlashNumber, flashNumber);
    KX_PutU32(image, kWrapperCheck, length ^ flashNumber ^ KX_LSI_WRAPPER_MARKER);

    // Both regions keep target 0. The header is one full 4,096-byte chunk and the body covers
    // whole padded chunks, so no chunk is short. A zero-length image gives the header chunk alone.
    Region header;
    header.chunkSize = header.remaining = KX_LSI_WRAPPER_SIZE;
    header.chunks = 1;
    header.data = image;
    Region body;
    body.chunkSize = KX_FLASH_PIECE_SIZE;
    body.remaining = imageChunks * KX_FLASH_PIECE_SIZE;
    body.chunks = imageChunks;
    body.data = image + KX_LSI_WRAPPER_SIZE;
    context().regions = {header, body};
    *total = imageChunks + 1;
    return KX_STS_SUCCESS;
}

std::uint32_t initNative(const unsigned char* image, std::uint32_t length, std::uint32_t* total) {
    KX_NativeImage header;
    // Validation comes first, so an invalid image never reaches the driver.
    const std::uint32_t valid = KX_ValidateNativeImage(image, length, &header);
    if (valid != KX_STS_SUCCESS) return valid;
    const std::uint32_t matched = matchPair(header.pairs, header.pairCount);
    if (matched != KX_STS_SUCCESS) return matched;
    if (allocateRequestBlock() != KX_STS_SUCCESS) return KX_STS_NO_MEMORY_AVAILABLE;

    std::uint32_t chunkSize = KX_FLASH_PIECE_SIZE;
    // Example: regions of 12,288 then 65,536 bytes get 4,096 (three chunks) and then 65,536 (one
    // chunk). In the reverse order both get 65,536, and the 12,288-byte region goes as one short
    // chunk.
    for (std::uint32_t k = 0; k < header.regionCount; ++k) {
        const KX_NativeRegion entry = KX_NativeImageRegion(image, header, k);
        // The chunk size never shrinks from one region to the next.
        while (chunkSize * 2 <= KX_FLASH_MAX_CHUNK && entry.length % (chunkSize * 2) == 0) chunkSize *= 2;
        Region region;
        region.chunkSize = chunkSize;
        region.remaining = entry.length;
        region.target = entry.target;
        // Each region's count is added onto the zero that Init set, so totalChunks stays 0 if
        // validation, matching or allocation fails.
        region.chunks = (entry.length + chunkSize - 1) / chunkSize;
        region.data = image + entry.fileOffset;
        context().regions.push_back(region);
        *total += region.chunks;
    }
    return KX_STS_SUCCESS;
}

}  // namespace

std::uint32_t KX_ApiUpdateFirmwareInit(const KX_GroupRecord* group, unsigned char* image,
                                       std::uint32_t length, std::uint32_t capacity, std::uint64_t key,
                                       std::uint32_t callerWord, std::uint32_t flashNumber,
                                       std::uint32_t* totalChunks) {
    // Checked before the lock. A failing check here leaves any previous run intact, but every
    // later failure has already reset it; with no regions left, NextChunk and Finish refuse.
    if (group == nullptr || image == nullptr || totalChunks == nullptr || capacity < length)
        return KXTL_STS_INVALID_PARAMETER;
    KXTL_LockGuard lock;
    resetContext(group, key, callerWord);
    context().image = image;
    *totalChunks = 0;
    // Any image not classified as native is handled as LSI.
    if (KX_ClassifyImage(image, length) != KX_ImageKind::kNative)
        return initLsi(image, length, capacity, flashNumber, totalChunks);
    return initNative(image, length, totalChunks);
}

std::uint32_t KX_UpdateFirmwareNextChunk() {
    std::uint32_t status;
    {
        KXTL_LockGuard lock;
        UpdateContext& run = context();
        // The post-increment counts this call even when it is refused, so a surplus call also
        // makes Finish fail. The index is mapped to its region by subtracting each earlier
        // region's count. Example with LSI chunks 1 + 2: index 0 is the header, indexes 1 and 2
        // are the body, and index 3 finds no region.
        std::uint32_t index = run.chunksSent++;
        Region* region = nullptr;
        for (Region& candidate : run.regions) {
            if (index < candidate.chunks) {
                region = &candidate;
                break;
            }
            index -= candidate.chunks;
        }
        if (region == nullptr || run.request == nullptr) return KXTL_STS_INVALID_PARAMETER;

        const std::uint32_t chunk =
            region->remaining < region->chunkSize ? region->remaining : region->chunkSize;
        region->remaining -= chunk;
        unsigned char* request = run.request->pageAligned(KX_FLASH_CHUNK_REQUEST_SIZE);
        const KX_ChunkTarget target{run.group, run.key, run.pair.vendor, run.pair.device, run.callerWord};
        status = KX_SendFlashChunk(target, request, region->data, chunk, region->target,
                                   KX_ResendBudget::kPerChunk);
        // A missing device returns at once, without advancing data or target and without the
        // pause; any other status advances the region as if the chunk were sent.
        if (status == KX_STS_INVALID_CORE_HANDLE) return status;
        region->data += chunk;
        region->target += chunk;
    }
    // The driver gets a pause before the next chunk.
    platform::sleepMilliseconds(kChunkPauseMs);
    return status;
}

std::uint32_t KX_UpdateFirmwareFinish() {
    KXTL_LockGuard lock;
    UpdateContext& run = context();
    // The block is released first, so the run is over even when the count check fails, and later
    // NextChunk calls refuse.
    releaseRequestBlock();
    std::uint32_t expected = 0;
    for (const Region& region : run.regions) expected += region.chunks;
    // An empty region list means there has been no successful init since the last reset.
    if (run.chunksSent != expected || run.regions.empty()) return KXTL_STS_INVALID_PARAMETER;

    bool keepsVersionName = false;
    // The version block is rewritten only when the confirmed pair is one of kVersionBlockPairs.
    for (const KX_PciPair& pair : kVersionBlockPairs)
        keepsVersionName |= pair.vendor == run.pair.vendor && pair.device == run.pair.device;
    if (!keepsVersionName) return KX_STS_SUCCESS;

    TrackedBlock block(kVersionBlockSize, "KX_UpdateFirmwareFinish");
    if (!block.ok()) return KX_STS_NO_MEMORY_AVAILABLE;
    auto* flash = static_cast<unsigned char*>(block.get());
    std::memset(flash, 0, kVersionBlockSize);
    // Read-modify-write: the current 4,096 bytes at 0x18000 are read, only the name bytes at
    // offset 66 are replaced, and the block goes back as a single 4,096-byte chunk.
    const std::uint32_t read = KX_ApiReadFirmware(run.group, flash, kVersionBlockSize, kVersionBlockAddress,
                                                  0, run.key, run.callerWord);
    if (read != KX_STS_SUCCESS) return read;
    std::memcpy(flash + kVersionBlockName, run.image + KX_VERSION_NAME_OFFSET, KX_VERSION_NAME_SIZE);
    return KX_ApiUpdateFirmwareRegion(run.group, flash, kVersionBlockSize, kVersionBlockAddress, run.key,
                                      run.pair.vendor, run.pair.device, run.callerWord);
}
