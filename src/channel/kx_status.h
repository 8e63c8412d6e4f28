// The status codes every channel operation and driver request returns; KX_STS_SUCCESS (1) is success.
// The driver and the tool share these numbers; KX_StatusName (api/status_names.h) names them.
//
// How results are told, in the whole tool; these three conventions and no others:
//  - A driver status: every channel operation and driver request (channel/, config/, api/) returns a
//    std::uint32_t KX_STS_ code from this file, KX_STS_SUCCESS meaning success, and never prints. Contracts
//    and code write the names, never the numbers (KX_STS_DEVICE_IS_BUSY, not 40).
//  - A handler's 1 or 0: a command handler or manage operation prints one message of its own and returns 1
//    for success, 0 for failure; only the entry point turns results into the exit status.
//  - bool for everything else that succeeds or fails (true: success), with the failure printed or told in
//    the contract. A routine with more than two outcomes returns an enum of named results (MailResult,
//    EventRead, SystemLogResult), its values fixed where a value is printed or relied on.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t KX_STS_SUCCESS = 1;
inline constexpr std::uint32_t KX_STS_EOF = 2;
inline constexpr std::uint32_t KX_STS_FAILURE = 3;
inline constexpr std::uint32_t KX_STS_ARRAY_TOO_SMALL = 4;
inline constexpr std::uint32_t KX_STS_SPACE_NOT_ALLOCATED = 5;
inline constexpr std::uint32_t KXTL_STS_INVALID_BUFFER = 6;
inline constexpr std::uint32_t KXTL_STS_INVALID_PARAMETER = 7;
inline constexpr std::uint32_t KX_STS_INVALID_CORE_HANDLE = 8;
inline constexpr std::uint32_t KX_STS_TRANSFORM_FAILURE = 9;
inline constexpr std::uint32_t KX_STS_LOGICAL_DEVICE_NOT_FOUND = 10;
inline constexpr std::uint32_t KX_STS_PHYSICAL_DEVICE_NOT_FOUND = 11;
inline constexpr std::uint32_t KX_STS_BAD_FUNCTION = 20;
inline constexpr std::uint32_t KX_STS_INVALID_BUFFER = 21;
inline constexpr std::uint32_t KX_STS_BAD_CONFIG_FUNCTION = 22;
inline constexpr std::uint32_t KX_STS_READ_COMMAND_PENDING = 23;
inline constexpr std::uint32_t KX_STS_NO_CFG_READ_CMD_FOUND = 24;
inline constexpr std::uint32_t KX_STS_IO_ERROR = 25;
inline constexpr std::uint32_t KX_STS_BUFFER_TOO_SMALL = 26;
inline constexpr std::uint32_t KX_STS_OUT_OF_BOUNDS = 27;
inline constexpr std::uint32_t KX_STS_DRIVER_SPECIFIC = 28;
inline constexpr std::uint32_t KX_STS_DEVICE_NOT_FOUND = 29;
inline constexpr std::uint32_t KX_STS_NOT_IMPLEMENTED = 30;
inline constexpr std::uint32_t KX_STS_CONNECTION_ABORTED = 31;
inline constexpr std::uint32_t KX_STS_XOR_RESULT_NOT_ZERO = 32;
inline constexpr std::uint32_t KX_STS_COMPARE_NO_MATCH = 33;
inline constexpr std::uint32_t KX_STS_INJECTED_ERROR = 34;
inline constexpr std::uint32_t KX_STS_TIMER_FAILED = 35;
inline constexpr std::uint32_t KX_STS_INVALID_ROUTING_PATH = 36;
inline constexpr std::uint32_t KX_STS_MEDIA_ERROR = 37;
inline constexpr std::uint32_t KX_STS_INVALID_GENERATION_NUMBER = 38;
inline constexpr std::uint32_t KX_STS_ACCEPT_CONFIG_CHANGE_PENDING = 39;
inline constexpr std::uint32_t KX_STS_DEVICE_IS_BUSY = 40;
inline constexpr std::uint32_t KX_STS_DEVICE_IS_CRITICAL = 41;
inline constexpr std::uint32_t KX_STS_DEVICE_OFFLINE = 42;
inline constexpr std::uint32_t KX_STS_NOT_SUPPORT = 43;
inline constexpr std::uint32_t KX_STS_DUPLICATE_DEVICES = 44;
inline constexpr std::uint32_t KX_STS_NO_SPACE_AVAILABLE = 45;
inline constexpr std::uint32_t KX_STS_NO_RESOURCE_AVAILABLE = 46;
inline constexpr std::uint32_t KX_STS_NO_SPARE_AVAILABLE = 47;
inline constexpr std::uint32_t KX_STS_NO_MEMORY_AVAILABLE = 48;
inline constexpr std::uint32_t KX_STS_ARRAY_IDENTICAL = 49;
inline constexpr std::uint32_t KX_STS_DEVICE_RESERVED = 50;
inline constexpr std::uint32_t KX_STS_CHECK_DEVICE_DATA = 51;
inline constexpr std::uint32_t KX_STS_DEVICE_ID_MISMATCH = 52;
inline constexpr std::uint32_t KX_STS_VALID_USER_MESSAGE = 53;
inline constexpr std::uint32_t KX_STS_NO_USER_MESSAGE = 54;
inline constexpr std::uint32_t KX_STS_DEVICE_NOT_INITIALIZE = 55;
inline constexpr std::uint32_t KX_STS_UNSUPPORT_FEATURE_SET = 56;
inline constexpr std::uint32_t KX_STS_MEMORY_ERROR = 57;
inline constexpr std::uint32_t KX_STS_MEMORY_ERROR_DELAYED = 58;
inline constexpr std::uint32_t KX_STS_CORE_STOPPED = 59;
inline constexpr std::uint32_t KX_STS_UNSUPPORTED_API_VERSION = 60;
inline constexpr std::uint32_t KX_STS_DEVICE_LIST_SPAN_MULTI_CORE = 61;
inline constexpr std::uint32_t KX_STS_INVALID_LOGICAL_DEVICE = 62;
inline constexpr std::uint32_t KX_STS_INVALID_DEVICE_LIST = 63;
inline constexpr std::uint32_t KX_STS_CONTROLLER_DEVICE_NOT_FOUND = 64;
inline constexpr std::uint32_t KX_STS_CRC_ERROR = 65;
inline constexpr std::uint32_t KX_STS_INVALID_SEQUENCE_NUMBER = 66;
inline constexpr std::uint32_t KX_STS_UNALIGN_OFFSET = 67;
inline constexpr std::uint32_t KX_STS_INVALID_SECTOR_SIZE = 68;
inline constexpr std::uint32_t KX_STS_READ_SECTOR_ERROR = 69;
inline constexpr std::uint32_t KX_STS_WRITE_SECTOR_ERROR = 70;
inline constexpr std::uint32_t KX_STS_IO_SIZE_TOO_LARGE = 71;
inline constexpr std::uint32_t KX_STS_INVALID_CHECKSUM = 72;
inline constexpr std::uint32_t KX_STS_INVALID_PCI_ID = 73;
inline constexpr std::uint32_t KX_STS_UNKNOWN_DEVICE = 74;
inline constexpr std::uint32_t KX_STS_DEVICE_SMART_ERROR = 75;
inline constexpr std::uint32_t KX_STS_UNALIGN_SECTOR_SIZE = 76;
inline constexpr std::uint32_t KX_STS_LOGICAL_DEVICE_IN_USE = 77;
inline constexpr std::uint32_t KX_STS_UNUSED = 78;
inline constexpr std::uint32_t KX_STS_DOUBLE_MEDIA_ERROR = 79;
inline constexpr std::uint32_t KX_STS_RETRY_MEDIA_ERROR = 80;
inline constexpr std::uint32_t KX_STS_RESERVED = 81;
inline constexpr std::uint32_t KX_STS_LAST_ERROR = 82;
