/*
 * Pulls "--json", "--metrics FILE", "--health" and "--version" out of the argument vector wherever
 * they stand and records them in MachineOptions. checkMachineOptions then tests them against the
 * remaining command. It expects the vector as left by runMachineOptionStep, since it takes
 * words[1] as the command word. Both functions print their reason before returning false.
 */
#include "cli/machine_options.h"

#include <cstring>

#include "frontend/output.h"

namespace {

bool is(const char* word, const char* name) {
    return word != nullptr && std::strcmp(word, name) == 0;
}

// Shifts later words down by howMany and nulls the freed tail. With count 4, at 1 and howMany 2,
// word 3 moves to slot 1, slots 2 and 3 become null, and count becomes 2.
void removeWords(std::int32_t& count, const char** words, std::int32_t at, std::int32_t howMany) {
    for (std::int32_t i = at; i + howMany < count; ++i) words[i] = words[i + howMany];
    for (std::int32_t i = count - howMany; i < count; ++i) words[i] = nullptr;
    count -= howMany;
}

// Whether any word after the command word is one of the two forms.
bool hasWord(std::int32_t count, const char* const* words, const char* shortForm, const char* longForm) {
    for (std::int32_t i = 2; i < count; ++i) {
        if (is(words[i], shortForm) || is(words[i], longForm)) return true;
    }
    return false;
}

}  // namespace

bool runMachineOptionStep(std::int32_t& count, const char** words, MachineOptions* options) {
    bool seenJson = false;
    bool seenMetrics = false;
    bool seenHealth = false;
    bool seenVersion = false;
    // Starting at 1 means the program name is never read as an option.
    std::int32_t i = 1;
    while (i < count) {
        const char* word = words[i];
        bool* seen = nullptr;
        if (is(word, "--json")) {
            seen = &seenJson;
        } else if (is(word, "--metrics")) {
            seen = &seenMetrics;
        } else if (is(word, "--health")) {
            seen = &seenHealth;
        } else if (is(word, "--version")) {
            seen = &seenVersion;
        } else {
            // Only a non-option word advances i. After a removal, the next word has slid into slot
            // i, so the same index is examined again.
            ++i;
            continue;
        }
        // Each option has its own seen flag, so a repeat is caught even when the first occurrence
        // was already removed.
        if (*seen) {
            print("multiple occurrences of the \"%s\" option detected\n", word);
            return false;
        }
        *seen = true;
        if (seen == &seenMetrics) {
            if (i + 1 >= count) {
                print("metrics option \"%s\" requires file name argument\n", word);
                return false;
            }
            // The next word is taken as the file name whatever it looks like, even another option.
            options->metricsFile = words[i + 1];
            removeWords(count, words, i, 2);
            continue;
        }
        removeWords(count, words, i, 1);
    }
    options->json = seenJson;
    options->health = seenHealth;
    options->version = seenVersion;
    return true;
}

bool checkMachineOptions(const MachineOptions& options, std::int32_t count, const char* const* words) {
    const char* command = count > 1 ? words[1] : nullptr;
    const bool manage = is(command, "-M") || is(command, "--manage");
    const bool follow = is(command, "-F") || is(command, "--follow");
    // The -qa forms and -q forms count anywhere after the command word, but only when the command
    // is -M or --manage. A bare -qa under another command gives false.
    const bool queryAll = manage && hasWord(count, words, "-qa", "--query-all");
    // -qa also satisfies the plain query test, so "--health" accepts either form.
    const bool query = manage && (queryAll || hasWord(count, words, "-q", "--query"));
    if (options.json && follow) {
        print("the \"--json\" option does not go with follow mode\n");
        return false;
    }
    // "--metrics" needs either -M with -qa or follow mode. -M with only -q is refused.
    if (options.metricsFile != nullptr && !queryAll && !follow) {
        print("the \"--metrics\" option goes with -M -qa or -F only\n");
        return false;
    }
    if (options.health && !query) {
        print("the \"--health\" option goes with -M -q or -M -qa only\n");
        return false;
    }
    return true;
}
