// The driver's events as JSON ("-M -ev N --json"): each event with its sequence number, message id,
// flags, severity name, the time the tool read it (the driver's log keeps none), its text in English and
// its eight arguments. docs/json.md describes the documents.
#pragma once

#include <string>

#include "api/user_message_request.h"
#include "frontend/json_writer.h"
#include "platform/platform.h"

inline constexpr char kEventsSchema[] = "vezer.events/1";  // the events of a listing, by group
inline constexpr char kEventSchema[] = "vezer.event/1";    // one event, a line of its own while waiting

// Writes the event object.
void writeEventJson(JsonWriter& json, const KX_UserMessage& message, const platform::LocalTime& readAt);

// The local time as ISO 8601 with its offset from UTC ("2024-05-01T12:34:56+02:00").
std::string isoTimeText(const platform::LocalTime& time);
