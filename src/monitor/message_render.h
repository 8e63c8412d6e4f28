// Rendering of driver user messages into wide text: catalogue messages (ids 1000 and up) in one of
// the thirteen languages, and driver trace records (ids 1-9) with their nesting indentation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "monitor/message_catalogue.h"

// Rendered texts are limited to this many wide characters, terminator included.
inline constexpr std::size_t kRenderedTextCapacity = 255;

inline constexpr std::uint32_t kMessageIdNotFound = 1011;

using MessageArguments = std::array<std::uint32_t, 8>;

// Renders message messageId with its eight arguments into text and sets severity to its severity
// number (1-4). Writes at most min(text.size(), kRenderedTextCapacity) characters including the
// terminator, and always terminates a non-empty buffer. A language index of 13 or more renders
// English.
//
// Returns 1 when the message was rendered from its own template. Returns 0 when a replacement was
// rendered: message 1011 ("Could not find message ID ...", severity 4) for an id the catalogue does
// not hold, including ids 0 and 10-999, which are neither trace records nor catalogue messages.
//
// Trace records use and update the process-wide TraceDepth and gTraceStringCache.
int RenderMessage(std::uint32_t messageId, std::uint32_t languageIndex, std::span<wchar_t> text,
                  int& severity, const MessageArguments& arguments);

// RenderMessage against the given catalogue. When it lacks message 1011 as well as the id, the text
// is "CANNOT TRANSLATE, msg_id=..." with severity 4 and the result is 0.
int renderMessageFrom(std::span<const CatalogueEntry> catalogue, std::uint32_t messageId,
                      std::uint32_t languageIndex, std::span<wchar_t> text, int& severity,
                      const MessageArguments& arguments);
