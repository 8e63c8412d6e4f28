// Conversions of configuration text values into snapshot fields. Each returns false when the text does
// not hold a value of its kind; the output is then 0 (or empty).
#pragma once

#include <cstddef>
#include <cstdint>

// A signed decimal integer as "%d" reads it: an optional sign, then digits, up to the first other
// character. False without a digit or when the number does not fit 32 bits.
[[nodiscard]] bool parseDecimalValue(const char* text, std::int32_t* out);

// Hexadecimal digits after an optional "0x" (or "0X"), up to the first other character. False without a
// digit or when the number does not fit 64 bits. The 32- and 16-bit forms keep the low bits.
[[nodiscard]] bool parseHex64Value(const char* text, std::uint64_t* out);
[[nodiscard]] bool parseHex32Value(const char* text, std::uint32_t* out);
[[nodiscard]] bool parseHex16Value(const char* text, std::uint16_t* out);

// A floating-point number as "%f" reads it. False when none starts the text.
[[nodiscard]] bool parseRealValue(const char* text, float* out);

// Copies text into out (capacity bytes), cut to capacity - 1 characters and terminated.
void copyTextValue(const char* text, char* out, std::size_t capacity);
