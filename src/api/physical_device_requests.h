// Requests that act on physical devices (disks): dedicated and global spares (command 7), initialising a disk
// or clearing its metadata (command 4) and the per-disk settings and actions of command 29 (cache, identify
// blinking, SMART polling). Disks are named by their route names and resolved on every attempt in a fresh
// configuration; a disk the driver does not report gives KX_STS_PHYSICAL_DEVICE_NOT_FOUND. Nothing here
// prints; every builder returns a KX_STS_ status (KX_STS_SUCCESS: the driver accepted it).
#pragma once

#include <cstdint>

#include "api/device_lists.h"
#include "channel/group_record.h"

inline constexpr std::uint32_t KX_CMD_INITIALIZE_PHYSICAL_DEVICE = 4;
inline constexpr std::uint32_t KX_CMD_MANAGE_SPARE = 7;
inline constexpr std::uint32_t KX_CMD_MANAGE_PHYSICAL_DEVICE = 29;

// Spare operations of command 7.
inline constexpr std::uint32_t KX_SPARE_ADD_DEDICATED = 31906;
inline constexpr std::uint32_t KX_SPARE_REMOVE_DEDICATED = 31907;
inline constexpr std::uint32_t KX_SPARE_ADD_GLOBAL = 31908;
inline constexpr std::uint32_t KX_SPARE_REMOVE_GLOBAL = 31909;

// Disk operations of command 29.
inline constexpr std::uint32_t KX_PD_OP_WRITE_CACHE_ON = 0x4000;
inline constexpr std::uint32_t KX_PD_OP_WRITE_CACHE_OFF = 0x4001;
inline constexpr std::uint32_t KX_PD_OP_READ_CACHE_ON = 0x4002;
inline constexpr std::uint32_t KX_PD_OP_READ_CACHE_OFF = 0x4003;
inline constexpr std::uint32_t KX_PD_OP_BLINK_START = 0x4005;
inline constexpr std::uint32_t KX_PD_OP_BLINK_STOP = 0x4006;
inline constexpr std::uint32_t KX_PD_OP_SMART_POLL_ON = 0x401B;
inline constexpr std::uint32_t KX_PD_OP_SMART_POLL_OFF = 0x401C;

// Payload offsets. A disk entry is 16 bytes: {id u64, address words u16 at 8 and 10 (the disk's device
// and core route), 4 bytes zero}.
inline constexpr std::uint32_t KX_SPARE_OPERATION = 32;  // u32
inline constexpr std::uint32_t KX_SPARE_ARRAY = 36;      // dedicated: id u64, device u16 44, route u16 46
inline constexpr std::uint32_t KX_SPARE_COUNT = 52;      // u32
inline constexpr std::uint32_t KX_SPARE_ENTRIES = 92;
inline constexpr std::uint32_t KX_INIT_COUNT = 36;           // 0 at 32
inline constexpr std::uint32_t KX_INIT_CLEAR_METADATA = 40;  // 1 clear metadata, 0 initialise
inline constexpr std::uint32_t KX_INIT_ENTRIES = 44;
inline constexpr std::uint32_t KX_PD_OPERATION = 32;  // u32
inline constexpr std::uint32_t KX_PD_COUNT = 36;      // u32, always 1
inline constexpr std::uint32_t KX_PD_DISK = 40;       // one disk entry

// Adds (add 1) or removes (add 0) the count disks of names as dedicated spares of the array arrayName (scope
// 0) or as global spares (scope 1, arrayName unused), in one request sized for count entries. Returns
// KX_STS_INVALID_LOGICAL_DEVICE when a dedicated spare's array name has no core number;
// KX_STS_INVALID_DEVICE_LIST for an empty disk list, one without a common core number or (global) without a
// group 1 disk; KX_STS_DEVICE_LIST_SPAN_MULTI_CORE when a dedicated spare's disks are on another core than
// its array; KX_STS_LOGICAL_DEVICE_NOT_FOUND when the array is not reported, KX_STS_PHYSICAL_DEVICE_NOT_FOUND
// when a disk is not (nothing sent); KX_STS_INVALID_CORE_HANDLE without a device; else the driver's status
// (KX_STS_DEVICE_SMART_ERROR: a disk shows SMART errors).
[[nodiscard]] std::uint32_t KX_ApiManageSpare(const KX_GroupRecord* group, const char* arrayName,
                                              std::uint32_t count, const KX_RouteSlot* names,
                                              std::uint32_t add, std::uint32_t scope,
                                              std::uint32_t callerWord);

// Initialises (clear 0) the count disks of names, or clears their metadata (clear 1), in one command-4
// request. Returns KXTL_STS_INVALID_PARAMETER for an empty list, KX_STS_PHYSICAL_DEVICE_NOT_FOUND when a disk
// is not reported (nothing sent), KX_STS_INVALID_CORE_HANDLE without a device, else the driver's status.
[[nodiscard]] std::uint32_t KX_ApiInitializePhysicalDevice(const KX_GroupRecord* group, std::uint32_t count,
                                                           const KX_RouteSlot* names, std::uint32_t clear,
                                                           std::uint32_t callerWord);

// Sends operation to each of the count disks of names, one command-29 write per disk (count 1 at 36, the disk
// at 40). With all set the names are ignored and every disk of the group of type 4608, 4610 or 4611 gets the
// write, in the driver's order. An unknown disk ends the run with KX_STS_PHYSICAL_DEVICE_NOT_FOUND (the disks
// before it have had their write); otherwise the status of the last write is returned, and when that is
// KX_STS_INVALID_GENERATION_NUMBER the whole run is repeated on a fresh configuration (three runs at most).
// KXTL_STS_INVALID_PARAMETER for an empty list without all.
[[nodiscard]] std::uint32_t KX_ApiManagePhysicalDevice(const KX_GroupRecord* group, std::uint32_t count,
                                                       const KX_RouteSlot* names, std::uint32_t all,
                                                       std::uint32_t operation, std::uint32_t callerWord);
