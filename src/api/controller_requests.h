// Requests that act on a whole controller group or on one controller: rescanning the disks, the alarm buzzer,
// setting a controller's SAS address (WWID), and the serial number that names a controller to the driver.
// Nothing here prints; every builder returns a KX_STS_ status (KX_STS_SUCCESS: the driver accepted it).
#pragma once

#include <cstdint>

#include "channel/group_record.h"

inline constexpr std::uint32_t KX_CMD_RESCAN = 16;
inline constexpr std::uint32_t KX_CMD_BUZZER_ON = 45;
inline constexpr std::uint32_t KX_CMD_BUZZER_OFF = 46;
inline constexpr std::uint32_t KX_CMD_SET_CONTROLLER_WWID = 47;

// Payload offsets.
inline constexpr std::uint32_t KX_BUZZER_ON_FLAG = 32;          // u32
inline constexpr std::uint32_t KX_WWID_CONTROLLER_SERIAL = 32;  // u64
inline constexpr std::uint32_t KX_WWID_NEW_ADDRESS = 40;        // u64

// Asks the driver to rescan its channels for inserted or removed disks (command 16, 1,024 bytes, the caller
// word at 16), resent up to three times in all while the driver answers KX_STS_INVALID_GENERATION_NUMBER.
// With allGroups set the request goes to every group discovery finds instead of group
// (KX_STS_INVALID_CORE_HANDLE when none is found) and the last group's status is returned. Returns
// KX_STS_INVALID_CORE_HANDLE without a device, KX_STS_NO_MEMORY_AVAILABLE without memory, else the driver's
// status.
[[nodiscard]] std::uint32_t KX_ApiRescan(const KX_GroupRecord* group, std::uint32_t allGroups,
                                         std::uint32_t callerWord);

// Switches the alarm buzzer on (command 45) or off (command 46) with the on flag at 32 and 0 at 16. Each
// group gets one attempt: a stale refusal (KX_STS_INVALID_GENERATION_NUMBER) is returned, not resent.
// allGroups as for KX_ApiRescan.
[[nodiscard]] std::uint32_t KX_ApiBuzz(const KX_GroupRecord* group, std::uint32_t allGroups,
                                       std::uint32_t on);

// Sets the SAS address of the controller with serial number serial to wwid (command 47, 8,192 bytes, 0 at 16,
// serial at 32, address at 40), resent up to three times in all on KX_STS_INVALID_GENERATION_NUMBER. Returns
// the driver's status (it refuses a serial number it does not know), KX_STS_INVALID_CORE_HANDLE without a
// device, KX_STS_NO_MEMORY_AVAILABLE without memory.
[[nodiscard]] std::uint32_t KX_ApiSetControllerWwid(const KX_GroupRecord* group, std::uint64_t serial,
                                                    std::uint64_t wwid);

// The serial number of controller number controller (an index into the group's controller list), read
// from a fresh configuration under the process-wide lock; 0 without a device or when the group has no
// such controller. status (when given) tells which: KX_STS_SUCCESS, KX_STS_INVALID_CORE_HANDLE (the device
// did not open or gave no channel), KX_STS_CONTROLLER_DEVICE_NOT_FOUND, KXTL_STS_INVALID_PARAMETER.
std::uint64_t KX_ApiGetControllerSerial(const KX_GroupRecord* group, std::uint32_t controller,
                                        std::uint32_t* status = nullptr);
