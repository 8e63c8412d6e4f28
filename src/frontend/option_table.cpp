/*
 * Looks up option words in fixed tables and prints their help. Each match marks its id in one
 * file-wide array of 64 flags shared by every table, so a second match of that id reports a
 * duplicate until clearSeenOptions resets them. Ids outside 0..63 skip the check. The printer pads
 * every row's names to the widths of the longest ones so the help texts line up.
 */
#include "frontend/option_table.h"

#include <cstring>
#include <string>

#include "frontend/output.h"

namespace {

constexpr std::int32_t kSeenOptionSlots = 64;

bool seenOptions[kSeenOptionSlots];

bool tracked(std::int32_t id) {
    return id >= 0 && id < kSeenOptionSlots;
}

bool sameWord(const char* word, const char* name) {
    return word != nullptr && name != nullptr && std::strcmp(word, name) == 0;
}

// The pointer to member lets one function measure either name column; a null name counts as width
// 0.
std::size_t longest(const OptionTable& table, const char* OptionEntry::*field) {
    std::size_t width = 0;
    for (int i = 0; i < table.count; ++i) {
        const char* name = table.entries[i].*field;
        if (name != nullptr && std::strlen(name) > width) width = std::strlen(name);
    }
    return width;
}

std::string padded(const char* text, std::size_t width) {
    std::string result(text);
    if (result.size() < width) result.append(width - result.size(), ' ');
    return result;
}

}  // namespace

bool isHelpWord(const char* word) {
    return sameWord(word, "-?") || sameWord(word, "--help");
}

void clearSeenOptions() {
    for (bool& seen : seenOptions) seen = false;
}

void markOptionSeen(std::int32_t id) {
    if (tracked(id)) seenOptions[id] = true;
}

bool isOptionSeen(std::int32_t id) {
    return tracked(id) && seenOptions[id];
}

std::int32_t lookupOption(const OptionTable& table, const char* word) {
    for (int i = 0; i < table.count; ++i) {
        const OptionEntry& entry = table.entries[i];
        if (!sameWord(word, entry.shortName) && !sameWord(word, entry.longName)) continue;
        // Short and long name share the entry's id, so "-M" after "--manage" is reported as a
        // duplicate too.
        if (isOptionSeen(entry.id)) {
            print("duplicate argument <%s>\n", word);
            return kDuplicateOption;
        }
        markOptionSeen(entry.id);
        return entry.id;
    }
    // An unknown word marks no id.
    return table.notFound;
}

int printOptionTable(const OptionTable& table) {
    const std::size_t shortWidth = longest(table, &OptionEntry::shortName);
    const std::size_t longWidth = longest(table, &OptionEntry::longName);
    const std::string indent(shortWidth + longWidth + 3, ' ');
    for (int i = 0; i < table.count; ++i) {
        const OptionEntry& entry = table.entries[i];
        const char* shortName = entry.shortName != nullptr ? entry.shortName : "";
        const char* longName = entry.longName != nullptr ? entry.longName : "";
        const char* helpText = entry.helpText != nullptr ? entry.helpText : "";
        std::string line =
            padded(shortName, shortWidth) + " " + padded(longName, longWidth) + " - " + helpText + "\n";
        // A "%s" in the help text takes the indent, so that a help text of two lines continues under the
        // help column. The text itself is never used as a format.
        for (std::size_t at = line.find("%s"); at != std::string::npos;
             at = line.find("%s", at + indent.size())) {
            // Each search resumes past the inserted indent, so every "%s" in the line is replaced
            // once.
            line.replace(at, 2, indent);
        }
        print("%s", line.c_str());
    }
    return 1;
}
