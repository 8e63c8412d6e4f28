/*
 * Searches a name for a prefix, ignoring ASCII case, and reads the decimal digits right after the
 * first match. Both texts are measured with fixed bounds, so neither is read past 80 or 16 bytes,
 * even without a terminator.
 */
#include "config/core_number.h"

#include <cstddef>

namespace {

constexpr std::size_t kNameLimit = 80;
constexpr std::size_t kPrefixLimit = 16;

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t boundedLength(const char* text, std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return length;
}

}  // namespace

std::uint32_t KX_NumberAfter(const char* name, const char* prefix) {
    if (name == nullptr || prefix == nullptr) return 0;
    const std::size_t nameLength = boundedLength(name, kNameLimit);
    const std::size_t prefixLength = boundedLength(prefix, kPrefixLimit);
    if (prefixLength == 0 || prefixLength > nameLength) return 0;
    for (std::size_t start = 0; start + prefixLength <= nameLength; ++start) {
        std::size_t i = 0;
        while (i < prefixLength && lowerAscii(name[start + i]) == lowerAscii(prefix[i])) ++i;
        if (i < prefixLength) continue;
        // Only the first occurrence counts, even when no digit follows it.
        std::uint32_t number = 0;
        // Digits also end at nameLength. With 75 characters before "Core12", the 2 falls at
        // character 81 and the result is 1.
        for (std::size_t at = start + prefixLength; at < nameLength && name[at] >= '0' && name[at] <= '9';
             ++at)
            number = number * 10u + static_cast<std::uint32_t>(name[at] - '0');
        return number;
    }
    return 0;
}

std::uint32_t KX_CoreNumber(const char* name) {
    return KX_NumberAfter(name, "Core");
}
