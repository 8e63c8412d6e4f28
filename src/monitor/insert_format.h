// Expansion of message texts into a bounded buffer of any character type (wchar_t is 16 bits on
// Windows and 32 bits on Linux; the tests also run char16_t). Two template syntaxes are handled:
//
//  - message-compiler inserts, "%" n "!" format "!", n = argument 1-8 and format a printf conversion
//    without its "%" ("d", "x", "08X", "s"); a string insert ("s") takes the name a lookup gives for
//    the argument, never a pointer from the argument itself;
//  - printf-style formats ("%d", "%08X", "%%") over a list of integer values, for registered trace
//    strings.
//
// Neither routine hands text to the C library's printf family, so an argument or a registered string
// can never act as a format of its own. Malformed syntax is copied literally.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace insert_format {

inline constexpr int kMaxArguments = 8;
// Longest format text inside an insert ("08X" is three); longer ones are malformed.
inline constexpr std::size_t kMaxFormatLength = 7;
inline constexpr int kMaxFieldWidth = 999;

// Writes at most capacity - 1 characters and always terminates when capacity > 0.
template <typename CharT>
struct BoundedWriter {
    CharT* out;
    std::size_t capacity;  // including the terminator
    std::size_t length = 0;
    bool truncated = false;

    void put(CharT c) {
        if (length + 1 < capacity) {
            out[length++] = c;
        } else {
            truncated = true;
        }
    }
    void putAscii(const char* text) {
        for (; *text != '\0'; ++text) put(static_cast<CharT>(static_cast<unsigned char>(*text)));
    }
    void putText(const CharT* text) {
        for (; *text != CharT(0); ++text) put(*text);
    }
    // Terminates the text. A cut that fell inside a UTF-16 surrogate pair drops the lone lead unit
    // rather than leave half a character.
    void finish() {
        if (capacity == 0) return;
        if constexpr (sizeof(CharT) == 2) {
            if (truncated && length > 0) {
                auto last = static_cast<std::uint16_t>(out[length - 1]);
                if (last >= 0xD800 && last <= 0xDBFF) --length;
            }
        }
        out[length] = CharT(0);
    }
};

// One printf conversion: flags, width, precision and the conversion letter.
struct ConversionSpec {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool alternate = false;
    int width = 0;
    int precision = -1;   // -1: none given
    char conversion = 0;  // one of d i u x X o s
};

// One message-compiler insert as written in a template.
struct Insert {
    int argument = 0;                                 // 1-8
    std::array<char, kMaxFormatLength + 1> format{};  // the text between the two "!", terminated
    ConversionSpec conversion;
    std::size_t length = 0;  // characters the insert spans, from its "%" to its closing "!"
};

template <typename CharT>
constexpr bool isAsciiDigit(CharT c) {
    return c >= CharT('0') && c <= CharT('9');
}

// Parses flags, width, precision and conversion letter from text[0..]; stops at terminator.
// Returns characters consumed, 0 when the text is not a conversion this code supports.
// allowString admits "s".
template <typename CharT>
std::size_t parseConversion(const CharT* text, bool allowString, ConversionSpec& conversion) {
    conversion = ConversionSpec{};
    std::size_t i = 0;
    for (;; ++i) {
        CharT c = text[i];
        if (c == CharT('-')) {
            conversion.leftAlign = true;
        } else if (c == CharT('0')) {
            conversion.zeroPad = true;
        } else if (c == CharT('+')) {
            conversion.plusSign = true;
        } else if (c == CharT(' ')) {
            conversion.spaceSign = true;
        } else if (c == CharT('#')) {
            conversion.alternate = true;
        } else {
            break;
        }
    }
    for (; isAsciiDigit(text[i]); ++i) {
        conversion.width = conversion.width * 10 + static_cast<int>(text[i] - CharT('0'));
        if (conversion.width > kMaxFieldWidth) return 0;
    }
    if (text[i] == CharT('.')) {
        ++i;
        conversion.precision = 0;
        for (; isAsciiDigit(text[i]); ++i) {
            conversion.precision = conversion.precision * 10 + static_cast<int>(text[i] - CharT('0'));
            if (conversion.precision > kMaxFieldWidth) return 0;
        }
    }
    switch (text[i]) {
        case CharT('d'):
        case CharT('i'):
        case CharT('u'):
        case CharT('x'):
        case CharT('X'):
        case CharT('o'):
            conversion.conversion = static_cast<char>(text[i]);
            return i + 1;
        case CharT('s'):
            if (!allowString) return 0;
            conversion.conversion = 's';
            return i + 1;
        default:
            return 0;
    }
}

// Parses a message-compiler insert at text[0] (which must be "%"). Returns false when the text
// there is not a well-formed insert: "%", a digit 1-8, "!", a supported conversion, "!".
template <typename CharT>
bool parseInsert(const CharT* text, Insert& insert) {
    insert = Insert{};
    if (text[0] != CharT('%')) return false;
    if (text[1] < CharT('1') || text[1] > CharT('8') || text[2] != CharT('!')) return false;
    const CharT* format = text + 3;
    std::size_t formatLength = 0;
    while (format[formatLength] != CharT('!')) {
        if (format[formatLength] == CharT(0) || formatLength >= kMaxFormatLength) return false;
        ++formatLength;
    }
    std::size_t used = parseConversion(format, true, insert.conversion);
    if (used == 0 || used != formatLength) return false;
    for (std::size_t i = 0; i < formatLength; ++i) insert.format[i] = static_cast<char>(format[i]);
    insert.argument = static_cast<int>(text[1] - CharT('0'));
    insert.length = 3 + formatLength + 1;
    return true;
}

// Writes an integer conversion with printf's rules for flags, width and precision. "d" and "i" read
// the 32-bit value as signed, the others as unsigned.
template <typename CharT>
void writeInteger(BoundedWriter<CharT>& writer, const ConversionSpec& conversion, std::uint32_t value) {
    char digits[12];  // 32 bits in octal is 11 digits
    int digitCount = 0;
    const char* sign = "";
    std::uint32_t magnitude = value;
    unsigned base = 10;
    const char* alphabet = "0123456789abcdef";
    if (conversion.conversion == 'd' || conversion.conversion == 'i') {
        auto signedValue = static_cast<std::int32_t>(value);
        if (signedValue < 0) {
            sign = "-";
            magnitude = 0u - value;
        } else if (conversion.plusSign) {
            sign = "+";
        } else if (conversion.spaceSign) {
            sign = " ";
        }
    } else if (conversion.conversion == 'x' || conversion.conversion == 'X') {
        base = 16;
        if (conversion.conversion == 'X') alphabet = "0123456789ABCDEF";
    } else if (conversion.conversion == 'o') {
        base = 8;
    }
    do {
        digits[digitCount++] = alphabet[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    // printf writes no digit for a zero value with precision 0.
    if (conversion.precision == 0 && value == 0) digitCount = 0;

    const char* prefix = "";
    if (conversion.alternate && value != 0) {
        if (conversion.conversion == 'x') prefix = "0x";
        if (conversion.conversion == 'X') prefix = "0X";
    }
    int zeros = conversion.precision > digitCount ? conversion.precision - digitCount : 0;
    if (conversion.alternate && conversion.conversion == 'o' && zeros == 0 &&
        (digitCount == 0 || digits[digitCount - 1] != '0')) {
        zeros = 1;
    }
    int prefixLength = 0;
    for (const char* p = sign; *p != '\0'; ++p) ++prefixLength;
    for (const char* p = prefix; *p != '\0'; ++p) ++prefixLength;
    int body = prefixLength + zeros + digitCount;
    int padding = conversion.width > body ? conversion.width - body : 0;
    bool padWithZeros = conversion.zeroPad && !conversion.leftAlign && conversion.precision < 0;
    if (padWithZeros) {
        zeros += padding;
        padding = 0;
    }
    if (!conversion.leftAlign) {
        for (int i = 0; i < padding; ++i) writer.put(CharT(' '));
    }
    writer.putAscii(sign);
    writer.putAscii(prefix);
    for (int i = 0; i < zeros; ++i) writer.put(CharT('0'));
    for (int i = digitCount - 1; i >= 0; --i) writer.put(static_cast<CharT>(digits[i]));
    if (conversion.leftAlign) {
        for (int i = 0; i < padding; ++i) writer.put(CharT(' '));
    }
}

// Writes a string conversion: precision limits the characters taken, width pads with blanks.
template <typename CharT>
void writeString(BoundedWriter<CharT>& writer, const ConversionSpec& conversion, const CharT* text) {
    int length = 0;
    while (text[length] != CharT(0) && (conversion.precision < 0 || length < conversion.precision) &&
           length <= kMaxFieldWidth + 1) {
        ++length;
    }
    int padding = conversion.width > length ? conversion.width - length : 0;
    if (!conversion.leftAlign) {
        for (int i = 0; i < padding; ++i) writer.put(CharT(' '));
    }
    for (int i = 0; i < length; ++i) writer.put(text[i]);
    if (conversion.leftAlign) {
        for (int i = 0; i < padding; ++i) writer.put(CharT(' '));
    }
}

// Expands a message-compiler template. lookupName(argumentValue) gives the text of a string
// insert. An argument may appear several times and in any order; a malformed insert is copied
// as it stands.
template <typename CharT, typename LookupName>
void expandInserts(BoundedWriter<CharT>& writer, const CharT* templateText,
                   const std::array<std::uint32_t, kMaxArguments>& arguments, LookupName lookupName) {
    for (const CharT* p = templateText; *p != CharT(0);) {
        Insert insert;
        if (*p == CharT('%') && parseInsert(p, insert)) {
            std::uint32_t value = arguments[static_cast<std::size_t>(insert.argument - 1)];
            if (insert.conversion.conversion == 's') {
                writeString(writer, insert.conversion, lookupName(value));
            } else {
                writeInteger(writer, insert.conversion, value);
            }
            p += insert.length;
        } else {
            writer.put(*p++);
        }
    }
}

// Formats a printf-style text over integer values. Only integer conversions and "%%" are honoured;
// when the text holds anything else after a "%" (a string, a pointer, "%n", a "*" width) or more
// conversions than values, the whole text is written literally. Returns true when it was formatted.
template <typename CharT>
bool formatIntegers(BoundedWriter<CharT>& writer, const CharT* format,
                    std::span<const std::uint32_t> values) {
    std::size_t conversions = 0;
    bool usable = true;
    for (const CharT* p = format; *p != CharT(0) && usable; ++p) {
        if (*p != CharT('%')) continue;
        if (p[1] == CharT('%')) {
            ++p;
            continue;
        }
        ConversionSpec conversion;
        std::size_t used = parseConversion(p + 1, false, conversion);
        if (used == 0) {
            usable = false;
        } else {
            ++conversions;
            p += used;
        }
    }
    if (!usable || conversions > values.size()) {
        writer.putText(format);
        return false;
    }
    std::size_t next = 0;
    for (const CharT* p = format; *p != CharT(0);) {
        if (*p != CharT('%')) {
            writer.put(*p++);
        } else if (p[1] == CharT('%')) {
            writer.put(CharT('%'));
            p += 2;
        } else {
            ConversionSpec conversion;
            p += 1 + parseConversion(p + 1, false, conversion);
            writeInteger(writer, conversion, values[next++]);
        }
    }
    return true;
}

}  // namespace insert_format
