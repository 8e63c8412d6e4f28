/*
 * Checks a message catalogue and collects every problem as a text line instead of stopping at the
 * first. For each entry it requires a strictly rising id, a severity from 1 to 4, and a non-empty
 * template for each language. Each template must have well-formed inserts and the same sorted list
 * of inserts as English. Inserts are compared as pairs of argument number and format text.
 */
#include "monitor/catalogue_check.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "monitor/insert_format.h"

namespace {

// An insert reduced to what must match across languages: argument number and format text.
using InsertKey = std::pair<int, std::string>;

// Collects the inserts of a template; false (with a reason) on a stray "%" or "!".
bool collectInserts(const wchar_t* text, std::vector<InsertKey>& inserts, std::string& reason) {
    // The pointer moves past a whole insert, by its parsed length, or else by one character. A "%"
    // that fails to parse reports its offset in characters from the template start.
    for (const wchar_t* p = text; *p != L'\0';) {
        insert_format::Insert insert;
        if (*p == L'%') {
            if (!insert_format::parseInsert(p, insert)) {
                reason = "malformed insert at offset " + std::to_string(p - text);
                return false;
            }
            inserts.emplace_back(insert.argument, std::string(insert.format.data()));
            p += insert.length;
        } else if (*p == L'!') {
            reason = "stray \"!\" at offset " + std::to_string(p - text);
            return false;
        } else {
            ++p;
        }
    }
    // Sorting makes insert order irrelevant: "%2 ... %1" matches a translation with "%1 ... %2".
    std::sort(inserts.begin(), inserts.end());
    return true;
}

std::string entryLabel(const CatalogueEntry& entry, std::size_t language) {
    return "message " + std::to_string(entry.MessageId) + " " + LanguageShortNames[language];
}

}  // namespace

std::vector<std::string> checkCatalogue(std::span<const CatalogueEntry> catalogue) {
    std::vector<std::string> problems;
    // Starting at 0 means the first id must be positive. The <= test also flags duplicate ids.
    int previousId = 0;
    for (const CatalogueEntry& entry : catalogue) {
        if (entry.MessageId <= previousId) {
            problems.push_back("message " + std::to_string(entry.MessageId) + ": id out of order");
        }
        previousId = entry.MessageId;
        if (entry.Severity < 1 || entry.Severity > 4) {
            problems.push_back("message " + std::to_string(entry.MessageId) + ": severity " +
                               std::to_string(entry.Severity) + " outside 1-4");
        }
        std::vector<InsertKey> english;
        for (std::size_t language = 0; language < kLanguageCount; ++language) {
            const wchar_t* text = entry.Texts[language];
            // A null or empty template is reported, and that language's inserts are not compared.
            if (text == nullptr || *text == L'\0') {
                problems.push_back(entryLabel(entry, language) + ": no template");
                continue;
            }
            std::vector<InsertKey> inserts;
            std::string reason;
            if (!collectInserts(text, inserts, reason)) {
                problems.push_back(entryLabel(entry, language) + ": " + reason);
                continue;
            }
            // If the English template is missing or malformed, english stays empty, so every other
            // language that has inserts is reported as differing.
            if (language == kLanguageEnglish) {
                english = std::move(inserts);
            } else if (inserts != english) {
                problems.push_back(entryLabel(entry, language) + ": inserts differ from English");
            }
        }
    }
    return problems;
}
