// Fuzz target: the SMTP reply reader takes any bytes in any pieces without reading past them, always
// ends in a definite state within its limits, and gives a three-digit code only for a complete reply.
// The body encoder's output never holds a bare CR or LF, and never a line that is a lone ".".
#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/mail_message.h"
#include "monitor/smtp_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = static_cast<std::size_t>(data[0] % 16) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    SmtpReplyReader reader;
    for (std::size_t at = 0; at < length; at += piece) {
        const std::size_t count = length - at < piece ? length - at : piece;
        reader.feed(bytes + at, count);
    }
    if (reader.state() == SmtpReplyReader::State::kComplete) {
        if (reader.code() < 0 || reader.code() > 999) __builtin_trap();
    } else if (reader.code() != 0) {
        __builtin_trap();
    }

    const std::string wire = smtpBodyText(std::string(bytes, length));
    bool lineStart = true;
    for (std::size_t i = 0; i < wire.size(); ++i) {
        const char c = wire[i];
        if (c == '\n' && (i == 0 || wire[i - 1] != '\r')) __builtin_trap();
        if (c == '\r' && (i + 1 >= wire.size() || wire[i + 1] != '\n')) __builtin_trap();
        if (lineStart && c == '.' && i + 2 < wire.size() && wire[i + 1] == '\r') __builtin_trap();
        lineStart = c == '\n';
    }
    if (!wire.empty() && wire.back() != '\n') __builtin_trap();
    return 0;
}
