// Posting a message to the driver (command 39): the firmware update reports its progress this way.
#pragma once

#include <cstdint>

#include "channel/group_record.h"

inline constexpr std::uint32_t KX_CMD_SEND_MESSAGE = 39;

// Sends message with eight parameters to group. Returns KX_STS_SUCCESS when the driver accepted it, else a
// status (KX_STS_INVALID_CORE_HANDLE without a device, KX_STS_NO_MEMORY_AVAILABLE without memory, the
// driver's refusal, KX_STS_INVALID_GENERATION_NUMBER after three stale refusals).
[[nodiscard]] std::uint32_t KX_ApiSendMessage(const KX_GroupRecord* group, std::uint32_t message,
                                              std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                                              std::uint32_t p4, std::uint32_t p5, std::uint32_t p6,
                                              std::uint32_t p7, std::uint32_t p8, std::uint32_t callerWord);
