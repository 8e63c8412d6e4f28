/*
 * Serializes one driver event as a JSON object. The text is always rendered in English, then
 * converted from wide characters to UTF-8. The read time is written in ISO 8601 form with its UTC
 * offset.
 */
#include "monitor/event_json.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "monitor/event_line.h"
#include "monitor/message_catalogue.h"
#include "monitor/message_render.h"
#include "monitor/severity.h"

std::string isoTimeText(const platform::LocalTime& time) {
    // The sign is written as its own character, so -330 becomes "-05:30".
    const int offset = std::abs(time.utcOffsetMinutes);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second, time.utcOffsetMinutes < 0 ? '-' : '+', offset / 60,
                  offset % 60);
    return text;
}

void writeEventJson(JsonWriter& json, const KX_UserMessage& message, const platform::LocalTime& readAt) {
    std::array<wchar_t, kRenderedTextCapacity> wide{};
    int severity = 0;
    // RenderMessage also reports the catalogue severity number. severityCode turns that number
    // into the two-letter code, and severityIndexFromCode turns the code back into the index that
    // SeverityName takes.
    RenderMessage(message.messageId, kLanguageEnglish, wide, severity, message.arguments);
    // Four bytes per wide character give room for the longest UTF-8 form of every character.
    std::array<char, kRenderedTextCapacity * 4> text{};
    wideToUtf8(wide.data(), text);
    const char* code = severityCode(severity);
    json.beginObject();
    json.key("sequence").number(message.sequence);
    json.key("id").number(message.messageId);
    json.key("flags").number(message.flags);
    json.key("severity").string(SeverityName(severityIndexFromCode(code[0], code[1])));
    json.key("time").string(isoTimeText(readAt));
    json.key("text").string(text.data());
    json.key("arguments").beginArray();
    // All the message's arguments are written, whether or not the text uses them.
    for (const std::uint32_t argument : message.arguments) json.number(argument);
    json.endArray();
    json.endObject();
}
