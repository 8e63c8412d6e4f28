// Fuzz target: the checks an image file passes before the update sends anything. Whatever the file holds,
// the kind, the file version and the native image check read only the file, and a native image they
// accept has every region's data inside the file.
#include <cstddef>
#include <cstdint>

#include "api/firmware_image.h"
#include "channel/kx_status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x200000) return 0;
    const auto length = static_cast<std::uint32_t>(size);
    (void)KX_ClassifyImage(data, length);
    (void)KX_ImageFileVersion(data, length);
    (void)KX_IsLsiBiosImage(data, length);
    KX_NativeImage header;
    if (KX_ValidateNativeImage(data, length, &header) != KX_STS_SUCCESS) return 0;
    for (std::uint32_t k = 0; k < header.regionCount; ++k) {
        const KX_NativeRegion region = KX_NativeImageRegion(data, header, k);
        if (static_cast<std::uint64_t>(region.fileOffset) + region.length > size) __builtin_trap();
    }
    return 0;
}
