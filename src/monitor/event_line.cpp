#include "monitor/event_line.h"

#include <cstdio>
#include <cstring>

#include "monitor/severity.h"

namespace {

constexpr char kEndMarker[] = " =END= ";
constexpr std::size_t kEndMarkerLength = sizeof kEndMarker - 1;

struct WideWriter {
    std::span<wchar_t> out;
    std::size_t length = 0;
    void put(wchar_t c) {
        if (length + 1 < out.size()) out[length++] = c;
    }
    void putAscii(const char* text) {
        for (; *text != '\0'; ++text) put(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    }
    void finish() {
        if (!out.empty()) out[length] = L'\0';
    }
};

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

void setReason(std::span<char> reason, const char* text) {
    if (reason.empty()) return;
    std::snprintf(reason.data(), reason.size(), "%s", text);
}

// The number of bytes of the UTF-8 form of code point, and the bytes.
std::size_t encodeUtf8(std::uint32_t code, char bytes[4]) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        bytes[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (code >> 6));
        bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (code >> 12));
        bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | (code >> 18));
    bytes[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

// A field of digits that ends at a delimiter: the sequence number before ":", the flags before "]", the
// message id before ")".
struct DelimitedField {
    char close;
    bool hexadecimal;          // the flags are written as two hexadecimal digits
    const char* invalidDigit;  // the reason for a character that is no digit
    const char* noClose;       // the reason for a line that ends before the delimiter
};

constexpr DelimitedField kSequenceField{':', false, "can't parse sequence number invalid digit\n",
                                        "can't parse sequence number no trailing \":\"\n"};
constexpr DelimitedField kFlagsField{']', true, "can't parse flags invalid digit\n",
                                     "can't parse flags no trailing \"]\"\n"};
constexpr DelimitedField kMessageIdField{')', false, "can't parse error number invalid digit\n",
                                         "can't parse error number no trailing \")\"\n"};

// Checks the characters from p up to the field's delimiter. Returns the delimiter's position, with the
// value of a decimal field's digits (modulo 2^32) in *value when value is not null; null with the reason
// set when a character is no digit or the line ends first.
const char* readDelimitedDigits(const char* p, const DelimitedField& field, std::uint32_t* value,
                                std::span<char> reason) {
    std::uint32_t number = 0;
    for (; *p != field.close; ++p) {
        if (*p == '\0') {
            setReason(reason, field.noClose);
            return nullptr;
        }
        if (!(field.hexadecimal ? isHexDigit(*p) : isDecimalDigit(*p))) {
            setReason(reason, field.invalidDigit);
            return nullptr;
        }
        if (!field.hexadecimal) number = number * 10u + static_cast<std::uint32_t>(*p - '0');
    }
    if (value != nullptr) *value = number;
    return p;
}

// The first c at or after p; null with the reason set when the line holds none.
const char* skipTo(const char* p, char c, const char* missing, std::span<char> reason) {
    p = std::strchr(p, c);
    if (p == nullptr) setReason(reason, missing);
    return p;
}

// The two-letter severity code after any blanks; returns the position after the blanks that follow it.
const char* readSeverity(const char* p, int* index, std::span<char> reason) {
    while (*p == ' ') ++p;
    const char first = p[0];
    const char second = first == '\0' ? '\0' : p[1];
    *index = severityIndexFromCode(first, second);
    if (*index < 0) {
        if (!reason.empty())
            std::snprintf(reason.data(), reason.size(), "can't parse severity %c%c\n", first, second);
        return nullptr;
    }
    p += 2;
    while (*p == ' ') ++p;
    return p;
}

// The text up to " =END= ", at most textCapacity + 1 bytes of it, into text; returns the position after
// the marker.
const char* readText(const char* p, char* text, std::size_t textCapacity, std::span<char> reason) {
    std::size_t copied = 0;
    while (copied < textCapacity + 1 && p[copied] != '\0' &&
           std::strncmp(p + copied, kEndMarker, kEndMarkerLength) != 0) {
        text[copied] = p[copied];
        ++copied;
    }
    text[copied] = '\0';
    p += copied;
    if (std::strncmp(p, kEndMarker, kEndMarkerLength) != 0) {
        setReason(reason, "can't parse event missing \" =END= \"\n");
        return nullptr;
    }
    return p + kEndMarkerLength;
}

// Eight arguments, each "(" unsigned decimal digits ")": a sign ends the digits and fails the ")".
const char* readArguments(const char* p, MessageArguments* values, std::span<char> reason) {
    for (std::uint32_t& value : *values) {
        p = skipTo(p, '(', "can't parse argument missing initial \"(\"\n", reason);
        if (p == nullptr) return nullptr;
        for (++p; isDecimalDigit(*p); ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
        if (*p != ')') {
            setReason(reason, "can't parse argument missing trailing \")\"\n");
            return nullptr;
        }
        ++p;
    }
    return p;
}

}  // namespace

std::size_t formatEventLine(std::span<wchar_t> line, std::uint32_t sequence, std::uint32_t flags,
                            std::uint32_t messageId, int severityNumber, const wchar_t* text,
                            const MessageArguments& arguments) {
    WideWriter writer{line};
    char ascii[160];
    // The sequence number is written unsigned: past 2^31 a signed form would carry a "-" that no parser of
    // the line accepts.
    std::snprintf(ascii, sizeof ascii, "%05u: [%02x] (%05d) %s - ", static_cast<unsigned>(sequence),
                  static_cast<unsigned>(flags & 0xFF), static_cast<int>(messageId),
                  severityCode(severityNumber));
    writer.putAscii(ascii);
    for (const wchar_t* c = text; c != nullptr && *c != L'\0'; ++c) writer.put(*c);
    // The arguments are the driver's unsigned 32-bit words and are written so: a signed form would give
    // 2^31 and above a "-" that the parser (and any reader of the line) cannot take back.
    std::snprintf(ascii, sizeof ascii, " =END= (%u)(%u)(%u)(%u)(%u)(%u)(%u)(%u)\n",
                  static_cast<unsigned>(arguments[0]), static_cast<unsigned>(arguments[1]),
                  static_cast<unsigned>(arguments[2]), static_cast<unsigned>(arguments[3]),
                  static_cast<unsigned>(arguments[4]), static_cast<unsigned>(arguments[5]),
                  static_cast<unsigned>(arguments[6]), static_cast<unsigned>(arguments[7]));
    writer.putAscii(ascii);
    writer.finish();
    return writer.length;
}

std::size_t wideToUtf8(const wchar_t* text, std::span<char> out) {
    if (out.empty()) return 0;
    std::size_t length = 0;
    for (std::size_t i = 0; text != nullptr && text[i] != L'\0'; ++i) {
        auto code = static_cast<std::uint32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            code &= 0xFFFF;
            if (code >= 0xD800 && code <= 0xDBFF) {
                const auto low = static_cast<std::uint32_t>(text[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        char bytes[4];
        const std::size_t size = encodeUtf8(code, bytes);
        if (length + size > out.size() - 1) break;
        std::memcpy(out.data() + length, bytes, size);
        length += size;
    }
    out[length] = '\0';
    return length;
}

bool parseEventLine(const char* line, char* text, std::size_t textCapacity, std::uint32_t* messageId,
                    int* severity, MessageArguments* arguments, std::span<char> reason) {
    // Each field is stored as soon as it has been read, so that a line that breaks off still gives
    // what came before the break.
    *messageId = 0;
    *severity = kSeverityIndexUnknown;
    *arguments = MessageArguments{};
    text[0] = '\0';
    std::uint32_t id = 0;
    int index = 0;
    const char* p = readDelimitedDigits(line, kSequenceField, nullptr, reason);
    if (p != nullptr) p = skipTo(p, '[', "can't parse flags no initial \"[\"\n", reason);
    if (p != nullptr) p = readDelimitedDigits(p + 1, kFlagsField, nullptr, reason);
    if (p != nullptr) p = skipTo(p, '(', "can't parse error number no initial \"(\"\n", reason);
    if (p != nullptr) p = readDelimitedDigits(p + 1, kMessageIdField, &id, reason);
    if (p == nullptr) return false;
    *messageId = id;
    p = readSeverity(p + 1, &index, reason);
    if (p == nullptr) return false;
    *severity = index;
    p = readText(p, text, textCapacity, reason);
    if (p == nullptr) return false;
    return readArguments(p, arguments, reason) != nullptr;
}
