// Fuzz target: the mail configuration file reader takes any file without writing past its fixed
// settings, leaves every setting terminated, and keeps only single words without blanks or line ends.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "monitor/mail_config.h"

namespace {

void check(const char (&field)[kSettingCapacity]) {
    const void* end = std::memchr(field, '\0', kSettingCapacity);
    if (end == nullptr) __builtin_trap();
    if (std::strpbrk(field, " \t\r\n") != nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MailConfigValues values;
    std::memset(values.fromUser, 'x', kSettingCapacity - 1);
    parseMailConfigText(reinterpret_cast<const char*>(data), size, &values);
    check(values.mailAddress);
    check(values.mailServer);
    check(values.program);
    if (std::memchr(values.fromUser, '\0', kSettingCapacity) == nullptr) __builtin_trap();
    return 0;
}
