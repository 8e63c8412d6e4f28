// The disk request that returns data: a disk operation (command 29) for one disk, followed by a read of
// the disk's reply (read code 4116). The SMART report reads the SMART pages through it.
#pragma once

#include <cstdint>

#include "api/device_lists.h"
#include "channel/group_record.h"

inline constexpr std::uint32_t KX_CMD_DISK_OPERATION = 29;
inline constexpr std::uint32_t KX_READ_DISK_DATA = 4116;

// Operation codes 16398 .. 16404 read SMART data page k = code - 16398.
inline constexpr std::uint32_t KX_DISK_OP_SMART_FIRST = 16398;
inline constexpr std::uint32_t KX_DISK_OP_SMART_LAST = 16404;

inline constexpr std::uint32_t KX_DISK_DATA_REQUEST_SIZE = 1536;

// Disk operation payload offsets.
inline constexpr std::uint32_t KX_DISK_OP_CODE = 32;   // u32 operation
inline constexpr std::uint32_t KX_DISK_OP_COUNT = 36;  // u32 entry count, always 1
inline constexpr std::uint32_t KX_DISK_OP_ID = 40;     // u64 disk id
inline constexpr std::uint32_t KX_DISK_OP_WORD1 = 48;  // u16 address word 1 (device route)
inline constexpr std::uint32_t KX_DISK_OP_WORD2 = 50;  // u16 address word 2 (core route)

// Sends data operation op for the one disk of disks (all = 1: the group's only disk) and reads the driver's
// reply into reply (size bytes). Returns KX_STS_INVALID_DEVICE_LIST for an empty list or one naming no device
// of group 1 or of another group than group, KXTL_STS_INVALID_PARAMETER when more than one disk is named (or,
// with all, the group has not exactly one disk), KX_STS_PHYSICAL_DEVICE_NOT_FOUND for an unknown disk
// (nothing sent), KX_STS_INVALID_CORE_HANDLE without a device, KX_STS_NO_MEMORY_AVAILABLE without memory;
// after the driver accepted the write, KXTL_STS_INVALID_PARAMETER when op is not a data operation (nothing
// read), else the read's status with the reply in reply. Resent up to three times in all while the driver
// answers KX_STS_INVALID_GENERATION_NUMBER.
[[nodiscard]] std::uint32_t KX_ApiManagePhysicalDeviceBuf(const KX_GroupRecord* group, std::uint32_t count,
                                                          const KX_RouteSlot* disks, std::uint32_t all,
                                                          std::uint32_t op, unsigned char* reply,
                                                          std::uint32_t size, std::uint32_t callerWord);
