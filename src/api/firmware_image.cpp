/*
 * Recognises the three image kinds by their headers and checks a native image before its regions
 * are used. Classification tries the MPI signatures first, then the option ROM check, and calls
 * anything else native. KX_ValidateNativeImage fills a header that KX_NativeImageRegion then
 * relies on, reading region entries without bounds checks of its own.
 */
#include "api/firmware_image.h"

#include "channel/kx_status.h"
#include "channel/le_bytes.h"

namespace {

constexpr std::uint32_t kMpi1Signature[3] = {0x5AEAA55A, 0xA55AEAA5, 0x5AA55AEA};
constexpr std::uint32_t kMpi2Signature[3] = {0x5AFAA55A, 0xA55AFAA5, 0x5AA55AFA};
constexpr std::uint32_t kSignatureOffset = 4;
constexpr std::uint32_t kMpi1FwVersion = 36;
constexpr std::uint32_t kMpi2FwVersion = 20;

constexpr std::uint16_t kOptionRomMagic = 0xAA55;
constexpr std::uint32_t kRomVendor = 0x20;
constexpr std::uint32_t kRomDevice = 0x22;

// Native header offsets.
constexpr std::uint32_t kPairTable = 8;
constexpr std::uint32_t kPairCount = 28;
constexpr std::uint32_t kDataOffset = 36;
constexpr std::uint32_t kRegionCount = 64;
constexpr std::uint32_t kRegionTable = 68;
constexpr std::uint32_t kRegionEntrySize = 8;

bool hasSignature(const unsigned char* image, std::uint32_t length, const std::uint32_t (&words)[3]) {
    // The signature triple spans offsets 4 to 15, so a file needs at least 16 bytes.
    if (image == nullptr || length < kSignatureOffset + 12) return false;
    for (std::uint32_t i = 0; i < 3; ++i)
        if (KX_GetU32(image, kSignatureOffset + 4 * i) != words[i]) return false;
    return true;
}

}  // namespace

bool KX_IsMpi1Image(const unsigned char* image, std::uint32_t length) {
    return hasSignature(image, length, kMpi1Signature);
}

bool KX_IsMpi2Image(const unsigned char* image, std::uint32_t length) {
    return hasSignature(image, length, kMpi2Signature);
}

bool KX_IsLsiBiosImage(const unsigned char* image, std::uint32_t length) {
    // 0x22 plus 2 makes 36 bytes, enough to cover the magic and both ids.
    if (image == nullptr || length < kRomDevice + 2 || KX_GetU16(image, 0) != kOptionRomMagic) return false;
    const std::uint16_t vendor = KX_GetU16(image, kRomVendor);
    const std::uint16_t device = KX_GetU16(image, kRomDevice);
    for (const KX_PciPair& pair : KX_LSI_CONTROLLER_PAIRS)
        if (pair.vendor == vendor && pair.device == device) return true;
    return false;
}

KX_ImageKind KX_ClassifyImage(const unsigned char* image, std::uint32_t length) {
    // The signature checks come first, so an MPI file is firmware whatever its first two bytes
    // are. Anything unrecognised, including a null buffer, falls to kNative.
    if (KX_IsMpi1Image(image, length) || KX_IsMpi2Image(image, length)) return KX_ImageKind::kLsiFirmware;
    if (KX_IsLsiBiosImage(image, length)) return KX_ImageKind::kLsiBios;
    return KX_ImageKind::kNative;
}

std::uint32_t KX_ImageFileVersion(const unsigned char* image, std::uint32_t length) {
    // Each version word is read only when the file reaches 4 bytes past its offset, so a 20-byte
    // MPI 2 file gives 0.
    if (KX_IsMpi1Image(image, length) && length >= kMpi1FwVersion + 4)
        return KX_GetU32(image, kMpi1FwVersion);
    if (KX_IsMpi2Image(image, length) && length >= kMpi2FwVersion + 4)
        return KX_GetU32(image, kMpi2FwVersion);
    return 0;
}

KX_NativeRegion KX_NativeImageRegion(const unsigned char* image, const KX_NativeImage& header,
                                     std::uint32_t k) {
    KX_NativeRegion region{};
    // An out-of-range k gives an all-zero region.
    if (k >= header.regionCount) return region;
    std::uint32_t offset = header.dataOffset;
    // Region data is stored back to back, so region k starts after the lengths of regions 0 to
    // k-1. With data offset 84 and lengths 8,192 and 4,096, region 1 starts at 8,276.
    for (std::uint32_t i = 0; i < k; ++i)
        offset += KX_GetU32(image, header.regionTable + kRegionEntrySize * i + 4);
    region.target = KX_GetU32(image, header.regionTable + kRegionEntrySize * k);
    region.length = KX_GetU32(image, header.regionTable + kRegionEntrySize * k + 4);
    region.fileOffset = offset;
    return region;
}

std::uint32_t KX_ValidateNativeImage(const unsigned char* image, std::uint32_t length,
                                     KX_NativeImage* header) {
    // 68 bytes is the smallest file in which every fixed field, up to the region count at 64, can
    // be read. The word sum below needs whole words.
    if (image == nullptr || header == nullptr || length % 4 != 0 || length < kRegionTable)
        return KX_STS_INVALID_BUFFER;
    if (KX_GetU32(image, 0) != KX_NATIVE_IMAGE_MAGIC) return KX_STS_INVALID_BUFFER;

    std::uint32_t sum = 0;
    // The sum wraps modulo 2^32, and an image passes only if its words add to exactly 0.
    for (std::uint32_t at = 0; at < length; at += 4) sum += KX_GetU32(image, at);
    if (sum != 0) return KX_STS_INVALID_CHECKSUM;

    *header = KX_NativeImage{};
    header->pairCount = KX_GetU32(image, kPairCount);
    // Zero pairs gets its own PCI-id status and is checked before the upper bound.
    if (header->pairCount == 0) return KX_STS_INVALID_PCI_ID;
    // The pairs end where their count begins.
    if (header->pairCount > KX_NATIVE_MAX_PAIRS) return KX_STS_INVALID_BUFFER;
    // Five pairs of four bytes from offset 8 end at 28, so the bound keeps these reads inside the
    // 68 bytes already checked.
    for (std::uint32_t j = 0; j < header->pairCount; ++j)
        header->pairs[j] = {KX_GetU16(image, kPairTable + 4 * j), KX_GetU16(image, kPairTable + 4 * j + 2)};

    header->regionCount = KX_GetU32(image, kRegionCount);
    header->regionTable = kRegionTable;
    header->dataOffset = KX_GetU32(image, kDataOffset);
    if (header->regionCount == 0) return KX_STS_INVALID_BUFFER;
    // The table starts at 68 with 8 bytes per entry. Dividing the space, rather than multiplying
    // regionCount by 8, cannot overflow for huge counts such as 0x10000000.
    if (header->regionCount > (length - kRegionTable) / kRegionEntrySize) return KX_STS_INVALID_BUFFER;

    // Each region's data follows the one before: all of it must lie inside the file.
    std::uint64_t end = header->dataOffset;
    // end is 64-bit, so a data offset near 2^32 plus region lengths cannot wrap below length.
    // Because regionCount is at least one, dataOffset itself is always checked.
    for (std::uint32_t k = 0; k < header->regionCount; ++k) {
        const std::uint32_t regionLength = KX_GetU32(image, kRegionTable + kRegionEntrySize * k + 4);
        // The size limit is tested before the file end, so an oversized region reports this status
        // even when it also runs past the file.
        if (regionLength > KX_MAX_REGION_LENGTH) return KXTL_STS_INVALID_BUFFER;
        end += regionLength;
        if (end > length) return KX_STS_INVALID_BUFFER;
    }
    return KX_STS_SUCCESS;
}
