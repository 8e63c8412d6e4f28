// Recording an event in the host's system event log through the driver: one device control call on the
// first configuration device. Nothing here prints; the monitor decides the event code and reports failures.
#pragma once

#include <array>
#include <cstdint>

inline constexpr char KX_SYSTEM_LOG_DEVICE[] = "\\\\.\\KXConfig0";
inline constexpr std::uint32_t KX_SYSTEM_LOG_CONTROL = 0x42003;  // 270,339

// The event block (44 bytes), the call's input and output.
inline constexpr std::uint32_t KX_SYSTEM_LOG_BLOCK_SIZE = 44;
inline constexpr std::uint32_t KX_SL_EVENT_CODE = 0;       // u32
inline constexpr std::uint32_t KX_SL_EVENT_CODE_COPY = 4;  // u32, the event code again
inline constexpr std::uint32_t KX_SL_ARGUMENT_COUNT = 8;   // u32, always 8
inline constexpr std::uint32_t KX_SL_ARGUMENTS = 12;       // 8 x u32
inline constexpr std::uint32_t KX_SYSTEM_LOG_ARGUMENTS = 8;

// Writes one entry with eventCode and the eight arguments, in one attempt. Returns KX_STS_SUCCESS;
// KX_STS_INVALID_CORE_HANDLE when the device does not open and KX_STS_FAILURE when the call fails, each
// with the system's error code in *systemError; KX_STS_NO_MEMORY_AVAILABLE when the block cannot be
// allocated. Takes and releases the lock; the device is closed on every path.
[[nodiscard]] std::uint32_t KX_ApiWriteSystemLog(
    std::uint32_t eventCode, const std::array<std::uint32_t, KX_SYSTEM_LOG_ARGUMENTS>& arguments,
    std::uint32_t* systemError);
