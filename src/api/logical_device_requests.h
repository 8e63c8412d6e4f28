// Requests that change existing logical devices (arrays): the single-array family of command 7 (checks, cache
// policy, task priority, visibility and scan flags, name, recovery, removal of spares, secure erase), taking
// arrays off-line (17), deleting them (3) and controlling their background tasks (34). Arrays are named by
// their route names (//./Core1/Route1/Device1) and resolved on every attempt in a fresh configuration; a name
// the driver does not report gives KX_STS_LOGICAL_DEVICE_NOT_FOUND and nothing is sent. Nothing here prints;
// every builder returns a KX_STS_ status (KX_STS_SUCCESS: the driver accepted it).
#pragma once

#include <cstdint>

#include "api/device_lists.h"
#include "channel/group_record.h"

inline constexpr std::uint32_t KX_CMD_DELETE_LOGICAL_DEVICE = 3;
inline constexpr std::uint32_t KX_CMD_MANAGE_LOGICAL_DEVICE = 7;
inline constexpr std::uint32_t KX_CMD_OFFLINE_LOGICAL_DEVICE = 17;
inline constexpr std::uint32_t KX_CMD_TASK_CONTROL = 34;

// Operation codes of command 7 for one array.
inline constexpr std::uint32_t KX_LD_OP_CHECK = 31904;
inline constexpr std::uint32_t KX_LD_OP_RECOVER = 31910;
inline constexpr std::uint32_t KX_LD_OP_CHECK_BITMAP = 31911;
inline constexpr std::uint32_t KX_LD_OP_SET_CACHE = 31912;
inline constexpr std::uint32_t KX_LD_OP_SET_PRIORITY = 31914;
inline constexpr std::uint32_t KX_LD_OP_SET_ATTRIBUTES = 31915;
inline constexpr std::uint32_t KX_LD_OP_SET_NAME = 31916;
inline constexpr std::uint32_t KX_LD_OP_REMOVE_SPARES = 31917;
inline constexpr std::uint32_t KX_LD_OP_SECURE_ERASE = 31918;

// Arguments of the attribute change: the mask of the bits to change in the high half, their new values
// in the low half.
inline constexpr std::uint32_t KX_LD_HIDE = 0x2000200;
inline constexpr std::uint32_t KX_LD_UNHIDE = 0x2000000;
inline constexpr std::uint32_t KX_LD_SCAN_ON = 0x4000400;
inline constexpr std::uint32_t KX_LD_SCAN_OFF = 0x4000000;
// The argument that stops a check or a secure erase instead of starting it.
inline constexpr std::uint32_t KX_LD_STOP = 0x10000000;

// Task actions of command 34.
inline constexpr std::uint32_t KX_TASK_PAUSE = 0x6000;
inline constexpr std::uint32_t KX_TASK_RESUME = 0x6001;
inline constexpr std::uint32_t KX_TASK_REMOVE = 0x6002;

// Payload offsets of the single-array request (1,024 bytes).
inline constexpr std::uint32_t KX_LD_OPERATION = 32;  // u32
inline constexpr std::uint32_t KX_LD_REFERENCE = 36;  // id u64, device u16 at 44, route u16 at 46
inline constexpr std::uint32_t KX_LD_ARGUMENT = 56;   // u32
inline constexpr std::uint32_t KX_LD_NAME = 60;       // 32 bytes, not terminated when full
inline constexpr std::uint32_t KX_LD_NAME_SIZE = 32;
// The list requests: a count, then 16-byte entries {id u64, device u16, route u16, 4 bytes zero}.
inline constexpr std::uint32_t KX_OFFLINE_COUNT = 32;
inline constexpr std::uint32_t KX_OFFLINE_ENTRIES = 36;
inline constexpr std::uint32_t KX_DELETE_COUNT = 36;  // 0 at 32
inline constexpr std::uint32_t KX_DELETE_ENTRIES = 40;
inline constexpr std::uint32_t KX_TASK_ACTION = 32;  // 0 at 36
inline constexpr std::uint32_t KX_TASK_COUNT = 40;
inline constexpr std::uint32_t KX_TASK_ENTRIES = 44;

// One command-7 request for the array routeName: operation at 32, its reference at 36/44/46, argument at 56.
// Returns KX_STS_INVALID_LOGICAL_DEVICE without any driver access when the name's core number is 0 or not the
// group's, KX_STS_LOGICAL_DEVICE_NOT_FOUND when the driver does not report the array,
// KX_STS_INVALID_CORE_HANDLE without a device, else the driver's status (KX_STS_INVALID_GENERATION_NUMBER
// after three stale refusals).
[[nodiscard]] std::uint32_t KX_SimpleManageLogicalDevice(const KX_GroupRecord* group, const char* routeName,
                                                         std::uint32_t operation, std::uint32_t argument,
                                                         std::uint32_t callerWord);

// Starts (stop 0) or stops (stop 1: argument 0x10000000 and the caller word) a consistency check, with
// the bitmap (31911) or without (31904). Statuses as KX_SimpleManageLogicalDevice.
[[nodiscard]] std::uint32_t KX_ApiCheckLogicalDevice(const KX_GroupRecord* group, const char* routeName,
                                                     std::uint32_t bitmap, std::uint32_t stop,
                                                     std::uint32_t callerWord);

// Starts (stop 0) or stops (stop 1) a secure erase of the array (31918). With expectedId not 0, only the
// array of that id: when routeName names another array now, KX_STS_DEVICE_ID_MISMATCH and nothing is sent
// (a stale-generation resend reads the configuration again, and checks again).
[[nodiscard]] std::uint32_t KX_ApiSecureEraseLogicalDevice(const KX_GroupRecord* group, const char* routeName,
                                                           std::uint32_t stop, std::uint32_t callerWord,
                                                           std::uint64_t expectedId = 0);

// Sets the array's name (31916): the first min(length, 32) bytes of name at 60, nothing else there.
[[nodiscard]] std::uint32_t KX_ApiManageDevicePrivateLogicalDevice(const KX_GroupRecord* group,
                                                                   const char* routeName, const char* name,
                                                                   std::uint32_t length,
                                                                   std::uint32_t callerWord);

// Thin wrappers of KX_SimpleManageLogicalDevice, one per operation.
[[nodiscard]] std::uint32_t KX_ApiRemoveAllSpares(const KX_GroupRecord* group, const char* routeName,
                                                  std::uint32_t callerWord);
[[nodiscard]] std::uint32_t KX_ApiSetLogicalDeviceCache(const KX_GroupRecord* group, const char* routeName,
                                                        std::uint32_t cacheFlags, std::uint32_t callerWord);
// With expectedId not 0, only the array of that id, as for the secure erase.
[[nodiscard]] std::uint32_t KX_ApiSetLogicalDeviceAttributes(const KX_GroupRecord* group,
                                                             const char* routeName, std::uint32_t change,
                                                             std::uint32_t callerWord,
                                                             std::uint64_t expectedId = 0);
[[nodiscard]] std::uint32_t KX_ApiSetTaskPriority(const KX_GroupRecord* group, const char* routeName,
                                                  std::uint32_t priority, std::uint32_t callerWord);
[[nodiscard]] std::uint32_t KX_ApiRecoverLogicalDevice(const KX_GroupRecord* group, const char* routeName,
                                                       std::uint32_t callerWord);

// Takes the count arrays of names off-line in one command-17 request, sized for count entries. Returns
// KXTL_STS_INVALID_PARAMETER for an empty list, KX_STS_LOGICAL_DEVICE_NOT_FOUND when the group has no arrays
// or a name is not reported (nothing sent), KX_STS_INVALID_CORE_HANDLE without a device, else the driver's
// status.
[[nodiscard]] std::uint32_t KX_ApiOfflineLogicalDevice(const KX_GroupRecord* group, std::uint32_t count,
                                                       const KX_RouteSlot* names, std::uint32_t callerWord);

// Deletes the count arrays of names in one command-3 request. Returns KXTL_STS_INVALID_PARAMETER for an empty
// list, KX_STS_LOGICAL_DEVICE_NOT_FOUND as for the off-line request, KX_STS_LOGICAL_DEVICE_IN_USE when an
// array is held open (reference count not 0) and force is 0 (nothing sent). After a successful delete of a
// legacy array whose first member is a legacy disk, that disk is initialised (command 4, on a fresh
// configuration) and the status of that request is returned. With expectedIds (count ids; 0: any), an
// array whose id is not the one given for its name gives KX_STS_DEVICE_ID_MISMATCH and nothing is sent.
[[nodiscard]] std::uint32_t KX_ApiDeleteLogicalDevice(const KX_GroupRecord* group, std::uint32_t count,
                                                      const KX_RouteSlot* names, std::uint32_t force,
                                                      std::uint32_t callerWord,
                                                      const std::uint64_t* expectedIds = nullptr);

// Pauses, resumes or removes (action 0x6000, 0x6001, 0x6002) the tasks of the count arrays of names in one
// command-34 request. Statuses as for the off-line request.
[[nodiscard]] std::uint32_t KX_ApiTaskControlLogicalDevice(const KX_GroupRecord* group, std::uint32_t action,
                                                           std::uint32_t count, const KX_RouteSlot* names,
                                                           std::uint32_t callerWord);
