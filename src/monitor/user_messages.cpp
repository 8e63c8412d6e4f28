/*
 * Turns a user message from the driver into a wide event line and, for ReadEventRecord, into a
 * parsed record. Both the fetch and the decoding of a raw reply end in renderEventLine, which
 * renders the message text in the language and formats the line. ReadEventRecord fetches without
 * waiting, converts the line to UTF-8 and parses it back.
 */
#include "monitor/user_messages.h"

#include <array>

#include "channel/kx_status.h"
#include "monitor/console_text.h"
#include "monitor/message_catalogue.h"

namespace {

// Renders the message in the language and writes its event line.
void renderEventLine(const KX_UserMessage& message, std::span<wchar_t> line, std::uint32_t languageIndex) {
    // Any index from kLanguageCount up renders in English rather than indexing past the
    // catalogue's languages.
    if (languageIndex >= kLanguageCount) languageIndex = kLanguageEnglish;
    std::array<wchar_t, kRenderedTextCapacity> text{};
    int severity = 0;
    RenderMessage(message.messageId, languageIndex, text, severity, message.arguments);
    formatEventLine(line, message.sequence, message.flags, message.messageId, severity, text.data(),
                    message.arguments);
}

}  // namespace

std::uint32_t decodeUserMessageReply(const unsigned char* reply, std::size_t size, std::span<wchar_t> line,
                                     std::uint32_t* next, std::uint32_t languageIndex) {
    // The line is emptied first, so any status but a valid message leaves it empty.
    if (!line.empty()) line[0] = L'\0';
    KX_UserMessage message;
    const std::uint32_t status = KX_DecodeUserMessage(reply, size, &message);
    // On failure next is left untouched; any other status, including no message, still carries the
    // driver's next sequence.
    if (status == KX_STS_FAILURE) return status;
    *next = message.nextSequence;
    if (status == KX_STS_VALID_USER_MESSAGE) renderEventLine(message, line, languageIndex);
    return status;
}

std::uint32_t KX_ApiGetUserMessage(const KX_GroupRecord* group, std::span<wchar_t> line,
                                   std::uint32_t* sequence, bool wait, std::uint32_t languageIndex) {
    if (!line.empty()) line[0] = L'\0';
    KX_UserMessage message;
    const std::uint32_t status = KX_ApiReadUserMessage(group, sequence, wait, &message);
    if (status == KX_STS_VALID_USER_MESSAGE) renderEventLine(message, line, languageIndex);
    return status;
}

EventRead ReadEventRecord(const KX_GroupRecord* group, EventRecord* record, char* text,
                          std::size_t textCapacity, std::uint32_t languageIndex) {
    // Both buffers are static and reused by every call rather than placed on the stack.
    static std::array<wchar_t, kEventLineCapacity> wide{};
    static std::array<char, kEventLineUtf8Capacity> narrow{};
    if (record == nullptr || text == nullptr) return EventRead::kFetchFailed;
    text[0] = '\0';
    const std::uint32_t status = KX_ApiGetUserMessage(group, wide, &record->Sequence, false, languageIndex);
    if (status == KX_STS_NO_USER_MESSAGE) return EventRead::kNoEvent;
    if (status != KX_STS_VALID_USER_MESSAGE) return EventRead::kFetchFailed;
    wideToUtf8(wide.data(), narrow);

    std::array<char, 96> reason{};
    if (!parseEventLine(narrow.data(), text, textCapacity, &record->MessageId, &record->Severity,
                        &record->Arguments, reason)) {
        printToConsole("%s", reason.data());
        return EventRead::kUnparsed;
    }
    return EventRead::kRecord;
}
