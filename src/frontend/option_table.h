// Option tables: the shape every command's options share, their lookup and the help printer that lists
// them. One process-wide set of seen option ids catches an option given twice on one command line.
#pragma once

#include <cstddef>
#include <cstdint>

struct OptionEntry {
    const char* shortName;  // "-M"
    const char* longName;   // "--manage"
    std::int32_t id;        // 0..63 take part in the duplicate check
    const char* helpText;   // may hold one "%s": the help printer puts the continuation indent there
};

// A fixed array of entries (no terminator) with the value lookupOption gives for a word it does not know.
struct OptionTable {
    const OptionEntry* entries;
    int count;
    std::int32_t notFound;
};

template <std::size_t N>
constexpr OptionTable makeOptionTable(const OptionEntry (&entries)[N], std::int32_t notFound) {
    return OptionTable{entries, static_cast<int>(N), notFound};
}

// What lookupOption returns for an option whose id was already seen.
inline constexpr std::int32_t kDuplicateOption = 100;

// Walks the table in order and compares word with each entry's short name, then its long name: exact and
// case-sensitive; a null word or name never matches. For the first match: when its id was already seen,
// prints "duplicate argument <word>\n" and returns kDuplicateOption; otherwise marks the id seen and
// returns it. No match returns table.notFound.
std::int32_t lookupOption(const OptionTable& table, const char* word);

// Whether word asks for help: exactly "-?" or "--help". A null word does not.
bool isHelpWord(const char* word);

// The seen-option set: 64 flags indexed by option id, shared by every table. Ids outside 0..63 are never
// marked and never reported as duplicates.
void clearSeenOptions();
void markOptionSeen(std::int32_t id);
bool isOptionSeen(std::int32_t id);

// Prints one line per entry: the short name and the long name left-aligned in the widths of the longest
// ones, " - " and the help text, where a "%s" becomes an indent that continues under the help column.
// Returns 1.
int printOptionTable(const OptionTable& table);
