#include "monitor/user_messages.h"

#include <array>

#include "channel/kx_status.h"
#include "channel/kxtl.h"
#include "channel/le_bytes.h"
#include "channel/tracked_block.h"
#include "config/kx_core.h"
#include "monitor/console_text.h"
#include "monitor/message_catalogue.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t kWaitBetweenPolls = 1000;  // milliseconds

// Releases the process-wide lock for a sleep and takes it again, so that other work of the process can
// use the driver between polls. The caller holds the lock exactly once more than before it started.
void sleepUnlocked(std::uint32_t milliseconds) {
    KXTL_Unlock();
    platform::sleepMilliseconds(milliseconds);
    KXTL_Lock();
}

}  // namespace

std::uint32_t decodeUserMessageReply(const unsigned char* reply, std::size_t size, std::span<wchar_t> line,
                                     std::uint32_t* next, std::uint32_t languageIndex) {
    if (!line.empty()) line[0] = L'\0';
    if (reply == nullptr || size < KX_UM_ARGUMENTS + 8 * 4) return KX_STS_FAILURE;
    *next = KX_GetU32(reply, KX_UM_NEXT_SEQUENCE);
    if (KX_GetU32(reply, KX_UM_PRESENT) == 0) return KX_STS_NO_USER_MESSAGE;

    const std::uint32_t messageId = KX_GetU16(reply, KX_UM_MESSAGE_ID);
    const std::uint32_t flags = reply[KX_UM_FLAGS];
    const std::uint32_t sequence = KX_GetU32(reply, KX_UM_SEQUENCE);
    MessageArguments arguments{};
    for (std::size_t i = 0; i < arguments.size(); ++i)
        arguments[i] = KX_GetU32(reply, KX_UM_ARGUMENTS + static_cast<std::uint32_t>(4 * i));
    if (languageIndex >= kLanguageCount) languageIndex = kLanguageEnglish;

    std::array<wchar_t, kRenderedTextCapacity> text{};
    int severity = 0;
    RenderMessage(messageId, languageIndex, text, severity, arguments);
    formatEventLine(line, sequence, flags, messageId, severity, text.data(), arguments);
    return KX_STS_VALID_USER_MESSAGE;
}

std::uint32_t KX_ApiGetUserMessage(const KX_GroupRecord* group, std::span<wchar_t> line,
                                   std::uint32_t* sequence, bool wait, std::uint32_t languageIndex) {
    if (!line.empty()) line[0] = L'\0';
    if (group == nullptr || sequence == nullptr) return KX_STS_INVALID_CORE_HANDLE;
    KXTL_LockGuard lock;
    KX_Core core(group->path, group->name);
    if (core.channelHandle == 0) return KX_STS_INVALID_CORE_HANDLE;
    TrackedBlock block(KX_USER_MESSAGE_REPLY_SIZE + KX_PAGE_SIZE, "KX_ApiGetUserMessage");
    if (!block.ok()) return KX_STS_SPACE_NOT_ALLOCATED;
    unsigned char* reply = block.pageAligned(KX_USER_MESSAGE_REPLY_SIZE);

    for (;;) {
        const std::uint32_t status =
            core.KX_ConfigRead(reply, KX_USER_MESSAGE_REPLY_SIZE, KX_READ_USER_MESSAGES, *sequence);
        if (status != KX_STS_SUCCESS) return status;
        if (wait && KX_GetU32(reply, KX_UM_PRESENT) == 0) {
            sleepUnlocked(kWaitBetweenPolls);
            continue;
        }
        return decodeUserMessageReply(reply, KX_USER_MESSAGE_REPLY_SIZE, line, sequence, languageIndex);
    }
}

std::uint32_t ReadEventRecord(const KX_GroupRecord* group, EventRecord* record, char* text,
                              std::size_t textCapacity, std::uint32_t languageIndex) {
    static std::array<wchar_t, kEventLineCapacity> wide{};
    static std::array<char, kEventLineUtf8Capacity> narrow{};
    if (record == nullptr || text == nullptr) return KX_STS_FAILURE;
    text[0] = '\0';
    const std::uint32_t status = KX_ApiGetUserMessage(group, wide, &record->Sequence, false, languageIndex);
    if (status != KX_STS_VALID_USER_MESSAGE) return status;
    wideToUtf8(wide.data(), narrow);

    std::array<char, 96> reason{};
    if (!parseEventLine(narrow.data(), text, textCapacity, &record->MessageId, &record->Severity,
                        &record->Arguments, reason)) {
        printToConsole("%s", reason.data());
        return 0;
    }
    return KX_STS_VALID_USER_MESSAGE;
}
