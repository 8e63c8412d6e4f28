// Firmware image files as the update takes them, decoded without any driver access: the two LSI kinds
// (a firmware image with an MPI 1.x or MPI 2 header, a BIOS option ROM for a known LSI controller) and
// the native image, whose header lists the controllers it fits and the flash regions it carries.
#pragma once

#include <cstdint>

struct KX_PciPair {
    std::uint16_t vendor;
    std::uint16_t device;
};

// The LSI controllers an LSI image is offered to, in the order they are tried.
inline constexpr KX_PciPair KX_LSI_CONTROLLER_PAIRS[] = {
    {0x1000, 0x0058}, {0x1000, 0x0059}, {0x1028, 0x0016}, {0x1028, 0x0072}};

inline constexpr std::uint32_t KX_NATIVE_IMAGE_MAGIC = 0x09012000;
inline constexpr std::uint32_t KX_MAX_REGION_LENGTH = 0x200000;  // 2 MiB
inline constexpr std::uint32_t KX_NATIVE_MAX_PAIRS = 5;          // the pair table ends where its count begins
inline constexpr std::uint32_t KX_VERSION_NAME_OFFSET = 44;
inline constexpr std::uint32_t KX_VERSION_NAME_SIZE = 20;

enum class KX_ImageKind { kLsiFirmware, kLsiBios, kNative };

// The MPI 1.x or MPI 2 signature triple at offsets 4, 8 and 12.
bool KX_IsMpi1Image(const unsigned char* image, std::uint32_t length);
bool KX_IsMpi2Image(const unsigned char* image, std::uint32_t length);
// A PCI option ROM (0xAA55 at 0) whose vendor and device ids (0x20, 0x22) are a known LSI pair.
bool KX_IsLsiBiosImage(const unsigned char* image, std::uint32_t length);
KX_ImageKind KX_ClassifyImage(const unsigned char* image, std::uint32_t length);

// FWVersion of an LSI firmware image (offset 36 for MPI 1.x, 20 for MPI 2); 0 for any other file.
std::uint32_t KX_ImageFileVersion(const unsigned char* image, std::uint32_t length);

struct KX_NativeRegion {
    std::uint32_t target;      // flash target address
    std::uint32_t length;      // bytes
    std::uint32_t fileOffset;  // where its data starts in the file
};

// The header of a native image, checked against the file: every pair, region entry and region's data
// lies inside the file.
struct KX_NativeImage {
    std::uint32_t pairCount = 0;
    KX_PciPair pairs[KX_NATIVE_MAX_PAIRS] = {};
    std::uint32_t regionCount = 0;
    std::uint32_t regionTable = 0;  // file offset of region entry 0 (8 bytes each)
    std::uint32_t dataOffset = 0;   // file offset of region 0's data
};

// Region k of a validated image.
KX_NativeRegion KX_NativeImageRegion(const unsigned char* image, const KX_NativeImage& header,
                                     std::uint32_t k);

// Checks a native image before anything is sent for it. Returns KX_STS_SUCCESS with header filled;
// KX_STS_INVALID_BUFFER for a wrong magic, a length that is not a multiple of 4, a header, pair table, region
// table or region data that does not lie inside the file, more than five pairs or no regions;
// KX_STS_INVALID_CHECKSUM when the 32-bit word sum is not 0; KX_STS_INVALID_PCI_ID for no controller pairs;
// KXTL_STS_INVALID_BUFFER for a region above 2 MiB.
[[nodiscard]] std::uint32_t KX_ValidateNativeImage(const unsigned char* image, std::uint32_t length,
                                                   KX_NativeImage* header);
