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
    std::snprintf(ascii, sizeof ascii, " =END= (%d)(%d)(%d)(%d)(%d)(%d)(%d)(%d)\n",
                  static_cast<int>(arguments[0]), static_cast<int>(arguments[1]),
                  static_cast<int>(arguments[2]), static_cast<int>(arguments[3]),
                  static_cast<int>(arguments[4]), static_cast<int>(arguments[5]),
                  static_cast<int>(arguments[6]), static_cast<int>(arguments[7]));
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
    const char* p = line;

    // Sequence number: digits up to the first ":".
    for (; *p != ':'; ++p) {
        if (*p == '\0') {
            setReason(reason, "can't parse sequence number no trailing \":\"\n");
            return false;
        }
        if (!isDecimalDigit(*p)) {
            setReason(reason, "can't parse sequence number invalid digit\n");
            return false;
        }
    }

    // Flags: hex digits between "[" and "]", checked and not kept.
    p = std::strchr(p, '[');
    if (p == nullptr) {
        setReason(reason, "can't parse flags no initial \"[\"\n");
        return false;
    }
    for (++p; *p != ']'; ++p) {
        if (*p == '\0') {
            setReason(reason, "can't parse flags no trailing \"]\"\n");
            return false;
        }
        if (!isHexDigit(*p)) {
            setReason(reason, "can't parse flags invalid digit\n");
            return false;
        }
    }

    // Message id: decimal digits between "(" and ")".
    p = std::strchr(p, '(');
    if (p == nullptr) {
        setReason(reason, "can't parse error number no initial \"(\"\n");
        return false;
    }
    std::uint32_t id = 0;
    for (++p; *p != ')'; ++p) {
        if (*p == '\0') {
            setReason(reason, "can't parse error number no trailing \")\"\n");
            return false;
        }
        if (!isDecimalDigit(*p)) {
            setReason(reason, "can't parse error number invalid digit\n");
            return false;
        }
        id = id * 10u + static_cast<std::uint32_t>(*p - '0');
    }
    ++p;

    // Severity code.
    while (*p == ' ') ++p;
    const char first = p[0];
    const char second = first == '\0' ? '\0' : p[1];
    const int index = severityIndexFromCode(first, second);
    if (index < 0) {
        if (!reason.empty())
            std::snprintf(reason.data(), reason.size(), "can't parse severity %c%c\n", first, second);
        return false;
    }
    p += 2;
    while (*p == ' ') ++p;

    // Text up to " =END= ", at most textCapacity + 1 bytes of it.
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
        return false;
    }
    p += kEndMarkerLength;

    // Eight arguments, each "(" digits ")".
    MessageArguments values{};
    for (std::uint32_t& value : values) {
        p = std::strchr(p, '(');
        if (p == nullptr) {
            setReason(reason, "can't parse argument missing initial \"(\"\n");
            return false;
        }
        for (++p; isDecimalDigit(*p); ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
        if (*p != ')') {
            setReason(reason, "can't parse argument missing trailing \")\"\n");
            return false;
        }
        ++p;
    }
    *messageId = id;
    *severity = index;
    *arguments = values;
    return true;
}
