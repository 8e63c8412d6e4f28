// The walk the array commands' option parsers share: each word looked up in the command's option table and
// handed, with a cursor on it, to the command's reader of that option.
#pragma once

#include <cstdint>

#include "frontend/option_table.h"

// The words of one command and the option word being handled; readers leave `at` on their last value word.
struct OptionCursor {
    std::int32_t count;
    const char* const* words;
    std::int32_t at;
    const char* next() const { return at + 1 < count ? words[at + 1] : nullptr; }
};

// Prints message (a format taking word when word is given) and returns false.
bool refuseOption(const char* message, const char* word = nullptr);

// Takes a level option into chosen; "multiple raid levels specified\n" when one was taken before.
[[nodiscard]] bool chooseLevel(std::int32_t level, std::int32_t* chosen);

// Reads words[0..count): a word the table lacks prints "parse error <word>\n", a repeated option stops after
// the table's own message, and every other option goes to readOne(option, cursor). False at the first
// refusal.
template <typename ReadOne>
[[nodiscard]] bool readOptionWords(const OptionTable& table, std::int32_t unknownId, std::int32_t count,
                                   const char* const* words, ReadOne readOne) {
    OptionCursor cursor{count, words, 0};
    for (; cursor.at < count; ++cursor.at) {
        const char* word = words[cursor.at];
        const std::int32_t option = lookupOption(table, word);
        if (option == kDuplicateOption) return false;
        if (option == unknownId) return refuseOption("parse error <%s>\n", word != nullptr ? word : "");
        if (!readOne(option, cursor)) return false;
    }
    return true;
}
