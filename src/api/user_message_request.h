// The driver's user messages (events): one read of read code 4098 fetches the message at or after a
// sequence number, and the decoder takes its fields out of the reply. Nothing here renders or prints; the
// monitor turns a message into its event line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "channel/group_record.h"

// User message reply (read code 4098, 8,192 bytes).
inline constexpr std::uint32_t KX_USER_MESSAGE_REPLY_SIZE = 8192;
inline constexpr std::uint32_t KX_UM_PRESENT = 8;         // u32, not 0 when a message is present
inline constexpr std::uint32_t KX_UM_NEXT_SEQUENCE = 12;  // u32, the sequence number to ask for next
inline constexpr std::uint32_t KX_UM_MESSAGE_ID = 512;    // u16
inline constexpr std::uint32_t KX_UM_FLAGS = 515;         // u8
inline constexpr std::uint32_t KX_UM_SEQUENCE = 516;      // u32, this message's sequence number
inline constexpr std::uint32_t KX_UM_ARGUMENTS = 520;     // 8 x u32
inline constexpr std::uint32_t KX_UM_ARGUMENT_COUNT = 8;
inline constexpr std::uint32_t KX_UM_MINIMUM_SIZE = KX_UM_ARGUMENTS + KX_UM_ARGUMENT_COUNT * 4;

// One message as the driver keeps it.
struct KX_UserMessage {
    std::uint32_t nextSequence = 0;
    std::uint32_t messageId = 0;
    std::uint32_t flags = 0;
    std::uint32_t sequence = 0;
    std::array<std::uint32_t, KX_UM_ARGUMENT_COUNT> arguments{};
};

// Decodes one reply of read code 4098 (size bytes). Returns KX_STS_VALID_USER_MESSAGE with every field of
// message set, KX_STS_NO_USER_MESSAGE with only nextSequence set, or KX_STS_FAILURE, with nothing set, for
// a reply shorter than the fields it must hold.
[[nodiscard]] std::uint32_t KX_DecodeUserMessage(const unsigned char* reply, std::size_t size,
                                                 KX_UserMessage* message);

// Reads the message at or after *sequence from the group's log, in one attempt (a read is not resent on
// a stale generation). *sequence becomes the driver's next sequence number whether or not a message was
// there. With wait set and no message, reads again once a second on the same channel, the lock released
// while it sleeps, until a message comes or a read fails. Returns KX_STS_VALID_USER_MESSAGE with message,
// KX_STS_NO_USER_MESSAGE, KX_STS_INVALID_CORE_HANDLE without a group or when its device does not open,
// KX_STS_SPACE_NOT_ALLOCATED when the reply block cannot be allocated, or the failing status of the read.
[[nodiscard]] std::uint32_t KX_ApiReadUserMessage(const KX_GroupRecord* group, std::uint32_t* sequence,
                                                  bool wait, KX_UserMessage* message);
