// A small writer of JSON text (RFC 8259) for the documents the tool prints with "--json": one line, keys
// in the order written, ", " and ": " between items. The caller writes a well-formed structure (every
// begin has its end, a key before every value inside an object); the writer adds the separators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
  public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The name of the next value of the open object.
    JsonWriter& key(std::string_view name);

    // A string: '"', '\' and control bytes escaped (\n, \t, ... or \u00XX); valid UTF-8 as it is; a byte
    // that is not part of valid UTF-8 (the driver's text is bytes) as \u00XX, the character of that code.
    JsonWriter& string(std::string_view text);
    JsonWriter& number(std::uint64_t value);
    JsonWriter& number(std::int64_t value);
    JsonWriter& number(std::uint32_t value) { return number(static_cast<std::uint64_t>(value)); }
    JsonWriter& number(std::int32_t value) { return number(static_cast<std::int64_t>(value)); }
    // A number with the given decimals ("7.50" for 7.5 with 2); NaN and infinities, which JSON cannot
    // hold, are written as null.
    JsonWriter& fixed(double value, int decimals);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    // A string, or null when text is null.
    JsonWriter& stringOrNull(const char* text);
    // A value already written as JSON text (another writer's text()).
    JsonWriter& raw(std::string_view json);

    const std::string& text() const { return out_; }

  private:
    void beforeValue();

    std::string out_;
    std::vector<bool> firstInLevel_;
    bool afterKey_ = false;
};

// Appends text to out as the body of a JSON string (without the quotes), escaped as JsonWriter::string.
void appendJsonEscaped(std::string& out, std::string_view text);
