// Fuzz target: the mail configuration file reader takes any file without writing past its fixed
// settings, leaves every setting terminated, keeps only single words (a word with blanks only when it
// begins with a double quote) without line ends, and refuses a line longer than the limit rather than
// cut it: the line number it names is a line of the input that is too long.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "monitor/mail_config.h"

namespace {

void check(const char (&field)[kSettingCapacity]) {
    const void* end = std::memchr(field, '\0', kSettingCapacity);
    if (end == nullptr) __builtin_trap();
    if (std::strpbrk(field, "\r\n") != nullptr) __builtin_trap();
    if (std::strpbrk(field, " \t") != nullptr && field[0] != '"') __builtin_trap();
}

// The length of line number (from 1) of the input, without its CR LF or LF; 0 when there is no such line.
std::size_t lineLength(const char* text, std::size_t size, std::size_t number) {
    std::size_t start = 0;
    for (std::size_t line = 1; start <= size; ++line) {
        std::size_t end = start;
        while (end < size && text[end] != '\n' && text[end] != '\0') ++end;
        if (line == number) return end > start && text[end - 1] == '\r' ? end - start - 1 : end - start;
        start = end + 1;
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MailConfigValues values;
    std::memset(values.fromUser, 'x', kSettingCapacity - 1);
    const char* text = reinterpret_cast<const char*>(data);
    const std::size_t refused = parseMailConfigText(text, size, &values);
    if (refused != 0 && lineLength(text, size, refused) <= kMailConfigLineLimit) __builtin_trap();
    check(values.mailAddress);
    check(values.mailServer);
    check(values.program);
    if (std::memchr(values.fromUser, '\0', kSettingCapacity) == nullptr) __builtin_trap();
    return 0;
}
