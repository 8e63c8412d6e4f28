// The event line: the text form in which the driver's user messages travel from the fetch to the
// console, the log file and mail, and its parser.
//
//   00012: [00] (01015) CR - Array 1 has gone critical. =END= (1)(0)(0)(0)(0)(0)(0)(0)
//
// Sequence number, message flags (two hex digits), message id, severity code, rendered text and the
// eight arguments as unsigned decimals. Lines are built wide (the renderer's texts are wide) and turned
// into UTF-8 before anyone prints or parses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "monitor/message_render.h"

// Writes the event line into line (capacity line.size() wide characters, terminator included; always
// terminated when non-empty). Returns the length written.
std::size_t formatEventLine(std::span<wchar_t> line, std::uint32_t sequence, std::uint32_t flags,
                            std::uint32_t messageId, int severityNumber, const wchar_t* text,
                            const MessageArguments& arguments);

// Encodes the wide text (UTF-16 where wchar_t is 16 bits, UTF-32 otherwise) as UTF-8 into out, cut at a
// character boundary to fit out.size() - 1 bytes, and terminates it. A lone surrogate or a value beyond
// U+10FFFF becomes U+FFFD. Returns the byte length.
std::size_t wideToUtf8(const wchar_t* text, std::span<char> out);

// An event line parsed back.
struct EventRecord {
    std::uint32_t Sequence = 0;  // the sequence number the caller keeps (the next to ask for)
    std::uint32_t MessageId = 0;
    int Severity = 0;  // index 0-4: "VL", "IN", "WA", "CR", "LG"
    MessageArguments Arguments{};
};

// Parses a UTF-8 event line. The text (from the "- " after the severity code up to " =END= ") goes into
// text, at most textCapacity + 1 bytes and a terminator (text must hold textCapacity + 2 bytes).
// Returns true with messageId, severity and arguments set; false with the reason, one of the fixed
// "can't parse ..." messages (its "%c%c" already filled in), written into reason. On false the fields
// read before the fault are still set and the others hold their empty values (id 0, severity
// kSeverityIndexUnknown, the text cut where reading stopped or empty, the arguments not read 0), so
// that the event can still be shown with what could be read.
[[nodiscard]] bool parseEventLine(const char* line, char* text, std::size_t textCapacity,
                                  std::uint32_t* messageId, int* severity, MessageArguments* arguments,
                                  std::span<char> reason);
