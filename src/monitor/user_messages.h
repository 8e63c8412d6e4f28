// The driver's user messages (events) as event lines: the read and the reply's decoding are the api's
// (api/user_message_request.h); this file renders each message in the chosen language and parses lines
// back into records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "api/user_message_request.h"
#include "channel/group_record.h"
#include "monitor/event_line.h"

// Line buffers of the fetch loops, in wide characters.
inline constexpr std::size_t kEventLineCapacity = 4096;
// The UTF-8 form of such a line can take up to four bytes a character.
inline constexpr std::size_t kEventLineUtf8Capacity = kEventLineCapacity * 4;

// Fetches the message at or after sequence from the group's log and writes its event line, rendered in
// the language (13 and above: English), into line. sequence becomes the driver's next sequence number
// whether or not a message was there. With wait set and no message, polls once a second (the lock is
// released while it sleeps) until one comes or a read fails.
// Returns KX_STS_VALID_USER_MESSAGE with a line, KX_STS_NO_USER_MESSAGE with an empty line, or a failing
// status of KX_ApiReadUserMessage (KX_STS_INVALID_CORE_HANDLE when the group's device does not open,
// KX_STS_SPACE_NOT_ALLOCATED when the reply block cannot be allocated, or the status of the read).
[[nodiscard]] std::uint32_t KX_ApiGetUserMessage(const KX_GroupRecord* group, std::span<wchar_t> line,
                                                 std::uint32_t* sequence, bool wait,
                                                 std::uint32_t languageIndex);

// Decodes one reply block of read code 4098 (size bytes) into an event line, as KX_ApiGetUserMessage
// does: sets *next to the driver's next sequence number and returns KX_STS_VALID_USER_MESSAGE with a line,
// or KX_STS_NO_USER_MESSAGE with an empty line when the reply holds no message. A reply shorter than the
// fields it must hold gives KX_STS_FAILURE.
[[nodiscard]] std::uint32_t decodeUserMessageReply(const unsigned char* reply, std::size_t size,
                                                   std::span<wchar_t> line, std::uint32_t* next,
                                                   std::uint32_t languageIndex);

// What one event read gives.
enum class EventRead {
    kRecord,       // a record was parsed
    kNoEvent,      // the log holds nothing at or after the sequence number
    kUnparsed,     // the line did not parse whole; the reason was printed, the record holds what was read
    kFetchFailed,  // the fetch failed (the device did not open, a read failed)
};

// Fetches one event without waiting and parses its line (in UTF-8) into record and text (text must
// hold textCapacity + 2 bytes). Returns kRecord with a record; kUnparsed after printing why the line did
// not parse (to standard output only, not the log file), with the fields read before the fault in the
// record and text (see parseEventLine); kNoEvent or kFetchFailed otherwise. The record's sequence number
// becomes the driver's next one in every case but kFetchFailed.
[[nodiscard]] EventRead ReadEventRecord(const KX_GroupRecord* group, EventRecord* record, char* text,
                                        std::size_t textCapacity, std::uint32_t languageIndex);
