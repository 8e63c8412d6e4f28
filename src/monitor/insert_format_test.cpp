/*
 * Tests two things: how message templates with numbered inserts such as "%1!d!" expand into a
 * BoundedWriter, and how formatIntegers formats printf-style integer conversions. The helpers
 * render into a buffer padded with '#', call finish, and keep only writer.length units, so each
 * check compares just the text that was written. The cases cover signed and unsigned readings of
 * the same 32-bit argument, width and flags, string inserts taken from a key lookup, and malformed
 * inserts copied literally. They also cover truncation that keeps surrogate pairs whole, and
 * non-ASCII text at char16_t and wchar_t widths.
 */
#include "monitor/insert_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using insert_format::BoundedWriter;
using Arguments = std::array<std::uint32_t, insert_format::kMaxArguments>;

// Renders on char16_t, the width of wchar_t on Windows, so 16-bit handling runs on Linux too.
std::u16string expand16(const char16_t* templateText, const Arguments& arguments,
                        std::size_t capacity = 255) {
    // The four '#' units past the capacity keep any overrun inside the string's own storage.
    std::u16string buffer(capacity + 4, u'#');
    BoundedWriter<char16_t> writer{buffer.data(), capacity};
    // The lookup gives "seven" for key 7 and "bogus" for any other key, so a case can see which
    // argument reached a string insert: with arguments[4] = 7, "%5!s!" gives "seven", and "%8!s!"
    // (value 0) gives "bogus".
    insert_format::expandInserts(writer, templateText, arguments,
                                 [](std::uint32_t key) { return key == 7 ? u"seven" : u"bogus"; });
    writer.finish();
    return buffer.substr(0, writer.length);
}

// Narrows each UTF-16 unit to one char by plain conversion. This only fits ASCII results, and
// every expected text in the table below is ASCII.
std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

TEST(ExpandInserts, FormatsLikeTheMessageCompiler) {
    // Argument 2 has all bits set, so "%2!d!" gives -1 and "%2!u!" gives 4294967295; argument 3
    // serves the hex cases and argument 5 carries key 7 for the string lookup.
    const Arguments arguments = {3, 0xFFFFFFFF, 0xBEEF, 42, 7, 0, 0, 0};
    static const struct {
        const char16_t* templateText;
        const char* expected;
    } cases[] = {
        {u"Array %1!d! has gone critical.", "Array 3 has gone critical."},
        {u"%2!d!", "-1"},  // d reads the 32-bit argument as signed
        {u"%2!u! %2!x!", "4294967295 ffffffff"},
        {u"0x%3!X! 0x%3!x!", "0xBEEF 0xbeef"},
        {u"%4!08X|", "%4!08X|"},  // no closing "!"
        {u"NestID: 0x%1!08X!", "NestID: 0x00000003"},
        {u"%1!d! (0x%1!x!)", "3 (0x3)"},                               // one argument used twice
        {u"%3!x! then %1!d!", "beef then 3"},                          // out of order
        {u"[%4!5d!] [%4!-5d!] [%4!05d!]", "[   42] [42   ] [00042]"},  // width and flags
        {u"%5!s! %8!s!", "seven bogus"},                               // string inserts take looked-up names
        {u"100% sure", "100% sure"},  // malformed inserts are copied literally
        {u"%9!d! %0!d! %1d %1!q! %1!! %1!d", "%9!d! %0!d! %1d %1!q! %1!! %1!d"},
        {u"%1!12345678d!", "%1!12345678d!"},  // format longer than any real one
        {u"%1!n! %1!*d!", "%1!n! %1!*d!"},    // no pointer or indirect width conversions
        {u"", ""},
    };
    for (const auto& c : cases) {
        // The expected text is streamed so that a failing case names itself.
        EXPECT_EQ(narrow(expand16(c.templateText, arguments)), c.expected) << c.expected;
    }
}

TEST(ExpandInserts, NeverWritesPastItsCapacity) {
    const Arguments arguments = {123456, 0, 0, 0, 0, 0, 0, 0};
    // Each capacity from 1 to 12 cuts the 20-character result either in the literal text or inside
    // 123456; for example, capacity 9 keeps "Array 12".
    for (std::size_t capacity = 1; capacity <= 12; ++capacity) {
        std::u16string buffer(16, u'#');
        BoundedWriter<char16_t> writer{buffer.data(), capacity};
        insert_format::expandInserts(writer, u"Array %1!d! is fine", arguments,
                                     [](std::uint32_t) { return u"bogus"; });
        writer.finish();
        // One unit of the capacity is kept for the terminator that finish writes, so a text that
        // does not fit ends with length capacity - 1.
        EXPECT_EQ(writer.length, capacity - 1);
        EXPECT_EQ(buffer[capacity - 1], u'\0') << capacity;
        // Every unit past the capacity still holds '#', which shows nothing was written beyond the
        // bound.
        EXPECT_EQ(buffer.substr(capacity), std::u16string(16 - capacity, u'#')) << capacity;
        EXPECT_EQ(buffer.substr(0, capacity - 1),
                  std::u16string(u"Array 123456 is fine").substr(0, capacity - 1));
    }
    char16_t untouched = u'#';
    // A zero capacity has no room even for a terminator, so neither putAscii nor finish may touch
    // the single unit.
    BoundedWriter<char16_t> empty{&untouched, 0};
    empty.putAscii("text");
    empty.finish();
    EXPECT_EQ(untouched, u'#');
}

TEST(ExpandInserts, CutDoesNotSplitASurrogatePair) {
    const Arguments arguments{};
    // U+1F600 is a surrogate pair in UTF-16: cutting after its lead unit would leave half a character.
    EXPECT_EQ(expand16(u"ab\U0001F600cd", arguments, 4), u"ab");
    // Capacity 5 leaves four units, enough for "ab" and both units of the pair.
    EXPECT_EQ(expand16(u"ab\U0001F600cd", arguments, 5), u"ab\U0001F600");
    EXPECT_EQ(expand16(u"ab\U0001F600", arguments, 5), u"ab\U0001F600");
}

TEST(ExpandInserts, WideTextPassesThroughUnchanged) {
    const Arguments arguments = {5, 0, 0, 0, 0, 0, 0, 0};
    // Characters outside ASCII are copied unit by unit, and only the insert is replaced.
    EXPECT_EQ(expand16(u"阵列 %1!d! 已降级。", arguments), u"阵列 5 已降级。");
    std::wstring buffer(64, L'#');
    // wchar_t is 32 bits on Linux, so this runs the same template code at a second character
    // width.
    BoundedWriter<wchar_t> writer{buffer.data(), buffer.size()};
    insert_format::expandInserts(writer, L"Массив %1!d! удалён.", arguments,
                                 [](std::uint32_t) { return L""; });
    writer.finish();
    EXPECT_EQ(buffer.substr(0, writer.length), L"Массив 5 удалён.");
}

std::string formatIntegers(const char* format, std::span<const std::uint32_t> values,
                           bool* formatted = nullptr) {
    // Widens each ASCII byte to one char16_t unit, so the format cases can be written as narrow
    // literals.
    std::u16string wide(format, format + std::char_traits<char>::length(format));
    std::u16string buffer(255, u'#');
    BoundedWriter<char16_t> writer{buffer.data(), buffer.size()};
    bool result = insert_format::formatIntegers(writer, wide.c_str(), values);
    writer.finish();
    if (formatted != nullptr) *formatted = result;
    return narrow(buffer.substr(0, writer.length));
}

TEST(FormatIntegers, FormatsIntegerConversionsAndOtherwiseWritesTheTextLiterally) {
    // Seven values, as a registered trace string gets arguments 2-8.
    const std::uint32_t values[] = {10, 0xFFFFFFFE, 255, 8, 10, 0, 0};
    // When formatIntegers returns false, the format is written literally, as the cases with too
    // many conversions, %s, %n, %*d, %ld and a trailing % show.
    static const struct {
        const char* format;
        bool formatted;
        const char* expected;
    } cases[] = {
        {"bogus", true, "bogus"},
        {"%d %i %x", true, "10 -2 ff"},
        {"%08X|%#x|%o|%+d|%.4d", true, "0000000A|0xfffffffe|377|+8|0010"},
        {"100%% of %d", true, "100% of 10"},
        {"%d%d%d%d%d%d%d%d", false, "%d%d%d%d%d%d%d%d"},  // more conversions than values
        {"name %s", false, "name %s"},                    // strings are never read from integer values
        {"%n", false, "%n"},
        {"%*d", false, "%*d"},
        {"%ld", false, "%ld"},
        {"trailing %", false, "trailing %"},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected flag means the second check cannot pass
        // unless the result was really stored.
        bool formatted = !c.formatted;
        EXPECT_EQ(formatIntegers(c.format, values, &formatted), c.expected) << c.format;
        EXPECT_EQ(formatted, c.formatted) << c.format;
    }
}

}  // namespace
