#include "frontend/json_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "frontend/utf8_sequence.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned char byte) {
    out += "\\u00";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

}  // namespace

void appendJsonEscaped(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, i);
            // A length of 0 means no valid sequence starts here; only this one byte is escaped and
            // the scan moves on by one, so a valid sequence right after it still passes through
            // whole.
            if (length == 0) {
                appendUnicodeEscape(out, byte);
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    appendUnicodeEscape(out, byte);
                } else {
                    out += static_cast<char>(byte);
                }
        }
        ++i;
    }
}

// Right after a key the value takes no separator and the flag is cleared; with no open level there
// is nothing to separate; otherwise every item but the first in its level gets ", " before it.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (firstInLevel_.empty()) return;
    if (!firstInLevel_.back()) out_ += ", ";
    firstInLevel_.back() = false;
}

JsonWriter& JsonWriter::beginObject() {
    beforeValue();
    out_ += '{';
    firstInLevel_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    if (!firstInLevel_.empty()) firstInLevel_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    beforeValue();
    out_ += '[';
    firstInLevel_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    if (!firstInLevel_.empty()) firstInLevel_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    beforeValue();
    out_ += '"';
    appendJsonEscaped(out_, name);
    out_ += "\": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    beforeValue();
    out_ += '"';
    appendJsonEscaped(out_, text);
    out_ += '"';
    return *this;
}

JsonWriter& JsonWriter::number(std::uint64_t value) {
    beforeValue();
    // 24 bytes hold the 20 digits of the largest uint64, or the sign and 19 digits of the smallest
    // int64, plus the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::number(std::int64_t value) {
    beforeValue();
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::fixed(double value, int decimals) {
    // null() runs its own beforeValue, which is why this check comes before the call below, so the
    // separator is added once.
    if (!std::isfinite(value)) return null();
    beforeValue();
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // "-0.00" is a valid number, but a reader comparing text would trip over it.
    if (text[0] == '-' && std::strtod(text, nullptr) == 0.0) {
        // e.g. -0.001 with 2 decimals prints "-0.00", which parses to zero, so the text from after
        // the sign, "0.00", is written.
        out_ += text + 1;
    } else {
        out_ += text;
    }
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::stringOrNull(const char* text) {
    return text == nullptr ? null() : string(text);
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    beforeValue();
    out_ += json;
    return *this;
}
