#include "frontend/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Strings as RFC 8259 wants them: quote, backslash and control bytes escaped, valid UTF-8 as it is, and
// a byte outside valid UTF-8 as the character of its code.
TEST(JsonWriter, EscapesStrings) {
    static const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},                        // DEL needs no escape
        {"/", R"("/")"},                            // nor the solidus
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},          // U+00E9
        {"\xE2\x82\xAC", "\"\xE2\x82\xAC\""},        // U+20AC
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},  // U+1F600
        {"\xE9t\xE9", R"("\u00e9t\u00e9")"},        // Latin-1 bytes, not UTF-8
        {"\xC3", R"("\u00c3")"},                    // a sequence cut short
        {"\xC0\xAF", R"("\u00c0\u00af")"},          // an overlong form
        {"\xED\xA0\x80", R"("\u00ed\u00a0\u0080")"},  // a surrogate
        {"\xF4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        JsonWriter json;
        json.string(c.text);
        EXPECT_EQ(c.json, json.text()) << c.text;
    }
}

TEST(JsonWriter, NumbersAreExact) {
    JsonWriter json;
    json.beginArray()
        .number(std::numeric_limits<std::uint64_t>::max())
        .number(std::numeric_limits<std::int64_t>::min())
        .number(std::uint32_t{0})
        .number(std::int32_t{-7})
        .fixed(7.5, 2)
        .fixed(-0.001, 2)
        .fixed(std::numeric_limits<double>::quiet_NaN(), 2)
        .fixed(std::numeric_limits<double>::infinity(), 2)
        .endArray();
    EXPECT_EQ("[18446744073709551615, -9223372036854775808, 0, -7, 7.50, 0.00, null, null]", json.text());
}

TEST(JsonWriter, SeparatesItemsAndNestsStructures) {
    JsonWriter inner;
    inner.beginObject().key("a").number(std::uint32_t{1}).endObject();
    JsonWriter json;
    json.beginObject()
        .key("schema").string("x/1")
        .key("empty").beginArray().endArray()
        .key("list").beginArray().boolean(true).null().stringOrNull(nullptr).stringOrNull("s").endArray()
        .key("raw").raw(inner.text())
        .key("nested").beginArray().beginObject().endObject().beginObject().key("k\"").boolean(false).endObject()
        .endArray()
        .endObject();
    EXPECT_EQ(R"({"schema": "x/1", "empty": [], "list": [true, null, null, "s"], "raw": {"a": 1}, )"
              R"("nested": [{}, {"k\"": false}]})",
              json.text());
}

}  // namespace
