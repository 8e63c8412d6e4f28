// Requests that build arrays from disks and reshape them: create, the create information (the largest size
// a layout can have on the given disks), transform, the transform information, split and copy. Nothing here
// prints; every builder returns a KX_STS_ status (KX_STS_SUCCESS: the driver accepted the request).
//
// Member and spare disks are passed as route names (//./Core1/Route0/Device3) in 80-character slots and
// written into the request as 16-byte disk entries {id u64; the disk's two address words u16; 4 zero bytes}
// looked up in the configuration each attempt reads afresh; a name that is not found stops the builder with
// KX_STS_PHYSICAL_DEVICE_NOT_FOUND and nothing is sent. A layout is L legs of W disks (member count = L x W).
#pragma once

#include <cstdint>

#include "api/device_lists.h"
#include "channel/group_record.h"

inline constexpr std::uint32_t KX_CMD_CREATE = 2;
inline constexpr std::uint32_t KX_CMD_TRANSFORM = 8;
inline constexpr std::uint32_t KX_CMD_SPLIT = 14;
inline constexpr std::uint32_t KX_CMD_COPY = 35;
inline constexpr std::uint32_t KX_READ_TRANSFORM_INFO = 4108;
inline constexpr std::uint32_t KX_READ_CREATE_INFO = 4109;

// Array type codes.
inline constexpr std::uint32_t LD_TYPE_PARITY = 7157;         // RAID5, RAID50
inline constexpr std::uint32_t LD_TYPE_STRIPE_MIRROR = 7158;  // RAID0, RAID1, RAID1n, RAID10, RAID10n
inline constexpr std::uint32_t LD_TYPE_VOLUME = 7159;         // linear, volume
inline constexpr std::uint32_t LD_TYPE_DUAL_PARITY = 7162;    // RAID6, RAID60
inline constexpr std::uint32_t LD_TYPE_RAIDABLE = 7163;

// Cache policy and creation option bits.
inline constexpr std::uint32_t KX_CACHE_READ = 0x80000000u;
inline constexpr std::uint32_t KX_CACHE_WRITE = 0x40000000u;
inline constexpr std::uint32_t KX_CREATE_SCAN_ARRAY = 0x400;
inline constexpr std::uint32_t KX_CREATE_NO_SYNC = 0x1000;
inline constexpr std::uint32_t KX_CREATE_INFO_QUERY = 0x2000;  // added by the create information
inline constexpr std::uint32_t KX_CREATE_LEAVE_DATA = 0x4000;
inline constexpr std::uint32_t KX_CREATE_COPY_DESTINATION = 0x8000;
inline constexpr std::uint32_t KX_CREATE_ZERO = 0x10000;

// Spare entries fit before the member entries: a fifth would overwrite the first member.
inline constexpr std::uint32_t KX_MAX_REQUEST_SPARES = 4;
inline constexpr std::uint32_t KX_DISK_ENTRY_SIZE = 16;

// Create request (command 2).
inline constexpr std::uint32_t KX_CREATE_TYPE = 32;
inline constexpr std::uint32_t KX_CREATE_MEMBER_COUNT = 36;
inline constexpr std::uint32_t KX_CREATE_SPARE_COUNT = 40;
inline constexpr std::uint32_t KX_CREATE_CACHE = 44;
inline constexpr std::uint32_t KX_CREATE_OPTIONS = 48;
inline constexpr std::uint32_t KX_CREATE_SIZE = 52;  // u64, MiB
inline constexpr std::uint32_t KX_CREATE_ID = 60;    // u64
inline constexpr std::uint32_t KX_CREATE_LEGS = 68;
inline constexpr std::uint32_t KX_CREATE_WIDTH = 72;
inline constexpr std::uint32_t KX_CREATE_PRIORITY = 84;
inline constexpr std::uint32_t KX_CREATE_NAME = 88;  // 32 bytes
inline constexpr std::uint32_t KX_CREATE_NAME_SIZE = 32;
inline constexpr std::uint32_t KX_CREATE_SPARES = 120;
inline constexpr std::uint32_t KX_CREATE_MEMBERS = 184;

// Create information read (read code 4109): the create fields one word further on.
inline constexpr std::uint32_t KX_CREATE_INFO_TYPE = 36;
inline constexpr std::uint32_t KX_CREATE_INFO_MEMBER_COUNT = 40;
inline constexpr std::uint32_t KX_CREATE_INFO_SPARE_COUNT = 44;
inline constexpr std::uint32_t KX_CREATE_INFO_CACHE = 48;
inline constexpr std::uint32_t KX_CREATE_INFO_OPTIONS = 52;
inline constexpr std::uint32_t KX_CREATE_INFO_LEGS = 72;
inline constexpr std::uint32_t KX_CREATE_INFO_WIDTH = 76;
inline constexpr std::uint32_t KX_CREATE_INFO_SPARES = 124;
inline constexpr std::uint32_t KX_CREATE_INFO_MEMBERS = 188;
inline constexpr std::uint32_t KX_CREATE_INFO_REPLY_SIZE = 168;  // bytes copied to the caller
inline constexpr std::uint32_t KX_CREATE_INFO_LARGEST = 20;      // u64 in the reply, MiB

// Transform request (command 8).
inline constexpr std::uint32_t KX_TRANSFORM_TYPE = 32;
inline constexpr std::uint32_t KX_TRANSFORM_ARRAY_ID = 36;
inline constexpr std::uint32_t KX_TRANSFORM_ARRAY_DEVICE = 44;
inline constexpr std::uint32_t KX_TRANSFORM_ARRAY_ROUTE = 46;
inline constexpr std::uint32_t KX_TRANSFORM_MEMBER_COUNT = 52;
inline constexpr std::uint32_t KX_TRANSFORM_SPARE_COUNT = 56;
inline constexpr std::uint32_t KX_TRANSFORM_WORD = 60;
inline constexpr std::uint32_t KX_TRANSFORM_SIZE = 64;  // u64, MiB
inline constexpr std::uint32_t KX_TRANSFORM_LEGS = 72;
inline constexpr std::uint32_t KX_TRANSFORM_WIDTH = 76;
inline constexpr std::uint32_t KX_TRANSFORM_WORD_A = 80;
inline constexpr std::uint32_t KX_TRANSFORM_WORD_B = 84;
inline constexpr std::uint32_t KX_TRANSFORM_PRIORITY = 88;
inline constexpr std::uint32_t KX_TRANSFORM_SPARES = 92;
inline constexpr std::uint32_t KX_TRANSFORM_MEMBERS = 156;

// Transform information read (read code 4108).
inline constexpr std::uint32_t KX_TRANSFORM_INFO_TYPE = 36;
inline constexpr std::uint32_t KX_TRANSFORM_INFO_ARRAY_ID = 40;
inline constexpr std::uint32_t KX_TRANSFORM_INFO_ARRAY_DEVICE = 48;
inline constexpr std::uint32_t KX_TRANSFORM_INFO_ARRAY_ROUTE = 50;
inline constexpr std::uint32_t KX_TRANSFORM_INFO_MEMBER_COUNT = 56;
inline constexpr std::uint32_t KX_TRANSFORM_INFO_WORD = 64;       // u32
inline constexpr std::uint32_t KX_TRANSFORM_INFO_SIZE_WORD = 68;  // u64
inline constexpr std::uint32_t KX_TRANSFORM_INFO_LEGS = 76;
inline constexpr std::uint32_t KX_TRANSFORM_INFO_WIDTH = 80;
inline constexpr std::uint32_t KX_TRANSFORM_INFO_MEMBERS = 160;
inline constexpr std::uint32_t KX_TRANSFORM_INFO_REPLY_SIZE = 140;
inline constexpr std::uint32_t KX_TRANSFORM_INFO_LARGEST = 32;  // u64 in the reply, MiB

// Split request (command 14).
inline constexpr std::uint32_t KX_SPLIT_TYPE = 32;
inline constexpr std::uint32_t KX_SPLIT_ARRAY_ID = 36;
inline constexpr std::uint32_t KX_SPLIT_ARRAY_DEVICE = 44;
inline constexpr std::uint32_t KX_SPLIT_ARRAY_ROUTE = 46;
inline constexpr std::uint32_t KX_SPLIT_DISK_COUNT = 52;
inline constexpr std::uint32_t KX_SPLIT_LEGS = 56;
inline constexpr std::uint32_t KX_SPLIT_WIDTH = 60;
inline constexpr std::uint32_t KX_SPLIT_HIDE = 64;
inline constexpr std::uint32_t KX_SPLIT_DISKS = 68;

// Copy request (command 35, 1,024 bytes).
inline constexpr std::uint32_t KX_COPY_SOURCE_ID = 32;
inline constexpr std::uint32_t KX_COPY_SOURCE_DEVICE = 40;
inline constexpr std::uint32_t KX_COPY_SOURCE_ROUTE = 42;
inline constexpr std::uint32_t KX_COPY_DESTINATION_ID = 48;
inline constexpr std::uint32_t KX_COPY_DESTINATION_DEVICE = 56;
inline constexpr std::uint32_t KX_COPY_DESTINATION_ROUTE = 58;
inline constexpr std::uint32_t KX_COPY_START = 64;   // u64, sectors
inline constexpr std::uint32_t KX_COPY_LENGTH = 72;  // u64, sectors
inline constexpr std::uint32_t KX_COPY_UNLINK = 80;
inline constexpr std::uint32_t KX_COPY_PRIORITY = 84;

// The list request size of a layout: (L x W x 16 + 1535) rounded down to a multiple of 512.
std::uint32_t KX_LayoutRequestSize(std::uint32_t legs, std::uint32_t width);

// What both create builders are given about the prospective array.
struct KX_CreateLayout {
    std::uint32_t type = 0;
    std::uint32_t memberCount = 0;
    std::uint32_t spareCount = 0;
    std::uint32_t cacheBits = 0;
    std::uint32_t optionBits = 0;
    std::uint32_t legs = 0;   // L
    std::uint32_t width = 0;  // W
    const KX_RouteSlot* members = nullptr;
    const KX_RouteSlot* spares = nullptr;
};

// Asks how large an array of the layout could be (read code 4109, one attempt: a stale generation is not
// resent). The 0x2000 option bit is added to the layout's options. Returns KXTL_STS_INVALID_PARAMETER for a
// layout whose member count is not L x W, a zero L or W, no member list, an unknown type or more than four
// spares; KX_STS_DEVICE_LIST_SPAN_MULTI_CORE / KX_STS_INVALID_DEVICE_LIST for lists that span cores or name
// none; KX_STS_INVALID_LOGICAL_DEVICE for lists of another group; KX_STS_INVALID_CORE_HANDLE without a
// device; KX_STS_PHYSICAL_DEVICE_NOT_FOUND for an unknown disk; else the read's status. reply (168 bytes, may
// be null) gets the reply's first 168 bytes whenever the device opened, the request as built when a disk was
// not found; the largest size in MiB is the u64 at offset 20.
[[nodiscard]] std::uint32_t KX_ApiGetCreateInfo(const KX_GroupRecord* group, const KX_CreateLayout& layout,
                                                std::uint32_t zero1, std::uint32_t zero2, std::uint32_t zero3,
                                                std::uint32_t callerWord, unsigned char* reply);

// Asks the driver to build the array (command 2), size MiB (not 0), resent up to three times in all on
// KX_STS_INVALID_GENERATION_NUMBER. The name is cut to 32 bytes. priority is on the driver's scale (0: the
// driver's default). A zero preferredId makes the builder generate one that no array of the group has (at
// most five regenerations, each after a one-second pause without the lock). Returns KX_STS_SUCCESS when the
// driver accepted the request: the route name of the new array (no trailing blank) is then written to
// routeName (80 bytes, may be null) when the new array shows in a fresh configuration, and left empty when
// it does not yet. Refusals as for
// KX_ApiGetCreateInfo, KXTL_STS_INVALID_PARAMETER also for a size of 0, else the driver's status.
[[nodiscard]] std::uint32_t KX_ApiCreateLogicalDevice(const KX_GroupRecord* group,
                                                      const KX_CreateLayout& layout, std::uint64_t size,
                                                      const char* name, std::uint32_t nameLength,
                                                      std::uint32_t priority, std::uint32_t zero1,
                                                      std::uint32_t zero2, std::uint64_t preferredId,
                                                      char* routeName);

// What both transform builders are given: the array and its new layout.
struct KX_TransformLayout {
    const char* array = nullptr;  // route name of the array to transform
    std::uint32_t type = 0;
    std::uint32_t memberCount = 0;
    std::uint32_t spareCount = 0;
    std::uint32_t legs = 0;
    std::uint32_t width = 0;
    const KX_RouteSlot* members = nullptr;
    const KX_RouteSlot* spares = nullptr;
};

// Asks how large the array could become in the new layout (read code 4108, one attempt). word goes to 64,
// sizeWord to 68 (the tool passes 0 and 1). Returns as KX_ApiGetCreateInfo, and
// KX_STS_LOGICAL_DEVICE_NOT_FOUND when the array is not found. reply (140 bytes, may be null) as for
// KX_ApiGetCreateInfo; the largest size in MiB is the u64 at 32.
[[nodiscard]] std::uint32_t KX_ApiGetTransformInfo(const KX_GroupRecord* group,
                                                   const KX_TransformLayout& layout, std::uint32_t word,
                                                   std::uint64_t sizeWord, std::uint32_t callerWord,
                                                   unsigned char* reply);

// Asks the driver to transform the array into the new layout of size MiB (command 8), resent up to three
// times in all on KX_STS_INVALID_GENERATION_NUMBER. Returns as KX_ApiGetCreateInfo,
// KX_STS_LOGICAL_DEVICE_NOT_FOUND when the array is not found, KXTL_STS_INVALID_PARAMETER for a size of 0.
[[nodiscard]] std::uint32_t KX_ApiTransformLogicalDevice(const KX_GroupRecord* group,
                                                         const KX_TransformLayout& layout, std::uint32_t word,
                                                         std::uint64_t size, std::uint32_t priority);

// Splits array (command 14): the disks (count, in an L x W layout of type 7158 or 7159) become a new array;
// an incomplete layout makes it the plain split (type 7158, no disks) in which the driver chooses. hide 1
// hides the split-off array from the operating system. Returns KX_STS_INVALID_LOGICAL_DEVICE when the
// array's core is not the group's, KX_STS_INVALID_DEVICE_LIST / KX_STS_DEVICE_LIST_SPAN_MULTI_CORE for a
// disk list with no common core or another one, KX_STS_LOGICAL_DEVICE_NOT_FOUND /
// KX_STS_PHYSICAL_DEVICE_NOT_FOUND for an unknown array or disk, KX_STS_INVALID_CORE_HANDLE without a
// device, else the driver's status (resent up to three times in all on KX_STS_INVALID_GENERATION_NUMBER).
[[nodiscard]] std::uint32_t KX_ApiSplitLogicalDevice(const KX_GroupRecord* group, const char* array,
                                                     std::uint32_t type, std::uint32_t count,
                                                     std::uint32_t legs, std::uint32_t width,
                                                     const KX_RouteSlot* disks, std::uint32_t hide,
                                                     std::uint32_t callerWord);

// Copies array source onto array destination (command 35); start and length are MiB, sent as sectors
// (x 2048, computed in 32 bits). Returns KX_STS_INVALID_LOGICAL_DEVICE when a name is not of the group,
// KX_STS_LOGICAL_DEVICE_NOT_FOUND when an array is not found (nothing sent), KX_STS_INVALID_CORE_HANDLE
// without a device, else the driver's status (resent up to three times in all on
// KX_STS_INVALID_GENERATION_NUMBER).
[[nodiscard]] std::uint32_t KX_ApiCopyLogicalDevice(const KX_GroupRecord* group, const char* source,
                                                    const char* destination, std::uint32_t start,
                                                    std::uint32_t length, std::uint32_t unlink,
                                                    std::uint32_t priority);
