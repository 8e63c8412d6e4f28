// Fetching the driver's user messages (events), one at a time by sequence number, as event lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "channel/group_record.h"
#include "monitor/event_line.h"

// User message reply (read code 4098, 8,192 bytes).
inline constexpr std::uint32_t KX_USER_MESSAGE_REPLY_SIZE = 8192;
inline constexpr std::uint32_t KX_UM_PRESENT = 8;
inline constexpr std::uint32_t KX_UM_NEXT_SEQUENCE = 12;
inline constexpr std::uint32_t KX_UM_MESSAGE_ID = 512;
inline constexpr std::uint32_t KX_UM_FLAGS = 515;
inline constexpr std::uint32_t KX_UM_SEQUENCE = 516;
inline constexpr std::uint32_t KX_UM_ARGUMENTS = 520;

// Line buffers of the fetch loops, in wide characters.
inline constexpr std::size_t kEventLineCapacity = 4096;
// The UTF-8 form of such a line can take up to four bytes a character.
inline constexpr std::size_t kEventLineUtf8Capacity = kEventLineCapacity * 4;

// Fetches the message at or after sequence from the group's log and writes its event line, rendered in
// the language (13 and above: English), into line. sequence becomes the driver's next sequence number
// whether or not a message was there. With wait set and no message, polls once a second (the lock is
// released while it sleeps) until one comes or a read fails.
// Returns 53 with a line, 54 with an empty line, 8 when the group's device does not open, 5 when the
// reply buffer cannot be allocated, or the failing status of the read.
[[nodiscard]] std::uint32_t KX_ApiGetUserMessage(const KX_GroupRecord* group, std::span<wchar_t> line,
                                                 std::uint32_t* sequence, bool wait,
                                                 std::uint32_t languageIndex);

// Decodes one reply block of read code 4098 (size bytes) into an event line, as KX_ApiGetUserMessage
// does: sets *next to the driver's next sequence number and returns 53 with a line, or 54 with an empty
// line when the reply holds no message. A reply shorter than the fields it must hold gives 3.
[[nodiscard]] std::uint32_t decodeUserMessageReply(const unsigned char* reply, std::size_t size,
                                                   std::span<wchar_t> line, std::uint32_t* next,
                                                   std::uint32_t languageIndex);

// Fetches one event without waiting and parses its line (in UTF-8) into record and text (text must
// hold textCapacity + 2 bytes). Returns 53 with a record; 0 after printing why the line did not parse
// (to standard output only, not the log file); otherwise the status of the fetch (54: no event).
[[nodiscard]] std::uint32_t ReadEventRecord(const KX_GroupRecord* group, EventRecord* record, char* text,
                                            std::size_t textCapacity, std::uint32_t languageIndex);
