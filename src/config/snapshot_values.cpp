/*
 * Turns configuration value texts into numbers and fixed-size texts. Each parser first zeroes its
 * output, skips leading whitespace and reads as far as its kind of characters go. It returns false
 * when no digit starts the text or the value overflows. The 32- and 16-bit hex forms share the
 * 64-bit reader and keep its low bits.
 */
#include "config/snapshot_values.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "platform/fixed_text.h"

namespace {

// Returns -1 for any other character, so callers use one call both as a digit test and as the
// digit's value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Skips the same six characters the C locale's isspace accepts.
const char* skipLeadingSpace(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f')
        ++text;
    return text;
}

}  // namespace

bool parseDecimalValue(const char* text, std::int32_t* out) {
    *out = 0;
    const char* p = skipLeadingSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    std::int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // The bound 2^31 lets "-2147483648" through. Checking at each digit keeps the int64 from
        // overflowing on long texts such as twenty nines.
        if (magnitude > 2147483648LL) return false;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // A positive magnitude of exactly 2^31 passed the loop's bound and is rejected here.
    if (value > 2147483647LL) return false;
    *out = static_cast<std::int32_t>(value);
    return true;
}

bool parseHex64Value(const char* text, std::uint64_t* out) {
    *out = 0;
    const char* p = skipLeadingSpace(text);
    // The prefix is skipped only when a hex digit follows, so "0xg" reads its "0" and gives 0 with
    // true.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hexDigit(p[2]) >= 0) p += 2;
    if (hexDigit(*p) < 0) return false;
    std::uint64_t value = 0;
    for (; hexDigit(*p) >= 0; ++p) {
        // With any of the top four bits set, one more digit would overflow. The seventeenth
        // significant digit of "0x10000000000000000" ends here with false.
        if (value >> 60 != 0) return false;
        value = value << 4 | static_cast<std::uint64_t>(hexDigit(*p));
    }
    *out = value;
    return true;
}

bool parseHex32Value(const char* text, std::uint32_t* out) {
    std::uint64_t value = 0;
    const bool ok = parseHex64Value(text, &value);
    *out = static_cast<std::uint32_t>(value);
    return ok;
}

bool parseHex16Value(const char* text, std::uint16_t* out) {
    std::uint64_t value = 0;
    const bool ok = parseHex64Value(text, &value);
    *out = static_cast<std::uint16_t>(value);
    return ok;
}

bool parseRealValue(const char* text, float* out) {
    *out = 0.0f;
    const char* p = skipLeadingSpace(text);
    // std::from_chars takes no leading '+', so one is dropped. "+-" and "++" are left as they are,
    // so they fail.
    if (*p == '+' && p[1] != '-' && p[1] != '+') ++p;
    const char* end = p + std::strlen(p);
    float value = 0.0f;
    const auto result = std::from_chars(p, end, value);
    // Like "%f", a value beyond a float's range reads as infinity (or 0 when it is too small).
    if (result.ec == std::errc::result_out_of_range) {
        // The text is read again as a double to learn the sign. A text past a double's range too
        // gets false from this read.
        double wide = 0.0;
        if (std::from_chars(p, end, wide).ec != std::errc()) return false;
        if (wide > std::numeric_limits<float>::max()) {
            *out = std::numeric_limits<float>::infinity();
        } else if (wide < -std::numeric_limits<float>::max()) {
            *out = -std::numeric_limits<float>::infinity();
        } else {
            *out = static_cast<float>(wide);
        }
        return true;
    }
    if (result.ec != std::errc()) return false;
    *out = value;
    return true;
}

void copyTextValue(const char* text, char* out, std::size_t capacity) {
    KX_CopyFixedText(out, capacity, text);
}
