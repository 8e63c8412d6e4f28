// Fuzz target: the checks an image file passes before the update sends anything. Whatever the file holds,
// the kind, the file version and the native image check read only the file, and a native image they
// accept has every region's data inside the file.
//
// Almost no input has a 32-bit word sum of 0, so each native candidate (the magic, a whole number of
// words) is checked a second time with its word at offset 4 set to balance the sum, as an image builder
// does: that copy gets past the checksum to the pair, region and bounds checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "api/firmware_image.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"

namespace {

constexpr std::uint32_t kBalanceWord = 4;
constexpr std::size_t kLargestImageFile = 0x200000;  // the flash command reads at most 2 MiB

void checkImage(const unsigned char* data, std::uint32_t length) {
    (void)KX_ClassifyImage(data, length);
    (void)KX_ImageFileVersion(data, length);
    (void)KX_IsLsiBiosImage(data, length);
    KX_NativeImage header;
    if (KX_ValidateNativeImage(data, length, &header) != KX_STS_SUCCESS) return;
    if (header.pairCount == 0 || header.pairCount > KX_NATIVE_MAX_PAIRS || header.regionCount == 0)
        __builtin_trap();
    for (std::uint32_t k = 0; k < header.regionCount; ++k) {
        const KX_NativeRegion region = KX_NativeImageRegion(data, header, k);
        if (region.length > KX_MAX_REGION_LENGTH) __builtin_trap();
        if (static_cast<std::uint64_t>(region.fileOffset) + region.length > length) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestImageFile) return 0;
    const auto length = static_cast<std::uint32_t>(size);
    checkImage(data, length);

    if (length < kBalanceWord + 4 || length % 4 != 0 || KX_GetU32(data, 0) != KX_NATIVE_IMAGE_MAGIC) return 0;
    static std::vector<unsigned char> balanced;
    balanced.assign(data, data + size);
    KX_PutU32(balanced.data(), kBalanceWord, 0);
    std::uint32_t sum = 0;
    for (std::uint32_t at = 0; at < length; at += 4) sum += KX_GetU32(balanced.data(), at);
    KX_PutU32(balanced.data(), kBalanceWord, 0u - sum);
    checkImage(balanced.data(), length);
    return 0;
}
