// Fuzz target: the event line parser must stay inside its text buffer and end on any line, and every
// line the tool formats from a driver reply must parse back with the reply's id and arguments.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "monitor/event_line.h"
#include "monitor/user_messages.h"

namespace {

constexpr std::size_t kTextCapacity = 256;

void parseAsLine(const std::uint8_t* data, std::size_t size) {
    std::vector<char> line(data, data + size);
    line.push_back('\0');
    // Exactly the bytes the parser may use, so that a write beyond them is caught.
    std::vector<char> text(kTextCapacity + 2);
    std::uint32_t id = 0;
    int severity = 0;
    MessageArguments arguments{};
    std::array<char, 96> reason{};
    if (parseEventLine(line.data(), text.data(), kTextCapacity, &id, &severity, &arguments, reason)) {
        if (severity < 0 || severity > 4) __builtin_trap();
        if (std::memchr(text.data(), '\0', text.size()) == nullptr) __builtin_trap();
    } else if (reason[0] == '\0') {
        __builtin_trap();
    }
}

void decodeAsReply(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> reply(KX_USER_MESSAGE_REPLY_SIZE, 0);
    // The fuzz input lands on the fields the decoder reads.
    std::memcpy(reply.data() + KX_UM_PRESENT, data, size < 8 ? size : 8);
    if (size > 8) std::memcpy(reply.data() + KX_UM_MESSAGE_ID, data + 8, size - 8 < 40 ? size - 8 : 40);
    static std::array<wchar_t, kEventLineCapacity> wide{};
    static std::array<char, kEventLineUtf8Capacity> narrow{};
    std::uint32_t next = 0;
    const std::uint32_t language = size > 48 ? data[48] : 0;
    if (decodeUserMessageReply(reply.data(), reply.size(), wide, &next, language) !=
        KX_STS_VALID_USER_MESSAGE)
        return;
    wideToUtf8(wide.data(), narrow);

    std::vector<char> text(1024 + 2);
    std::uint32_t id = 0;
    int severity = 0;
    MessageArguments arguments{};
    std::array<char, 96> reason{};
    const bool parsed = parseEventLine(narrow.data(), text.data(), 1024, &id, &severity, &arguments, reason);
    if (!parsed || id != KX_GetU16(reply.data(), KX_UM_MESSAGE_ID)) __builtin_trap();
    for (std::uint32_t i = 0; i < 8; ++i)
        if (arguments[i] != KX_GetU32(reply.data(), KX_UM_ARGUMENTS + 4 * i)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    parseAsLine(data, size);
    decodeAsReply(data, size);
    return 0;
}
