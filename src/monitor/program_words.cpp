/*
 * Cuts a copy of the command line into words in place, each word pointing into the copy's storage.
 */
#include "monitor/program_words.h"

#include <cstring>

bool splitProgramWords(const char* commandLine, ProgramWords* out) {
    *out = ProgramWords{};
    // Stops one byte short, so the zeroed last byte always ends the copy.
    std::strncpy(out->storage, commandLine, sizeof out->storage - 1);
    char* p = out->storage;
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') return true;
        if (out->count == kProgramMaxWords) return false;
        const bool quoted = *p == '"';
        if (quoted) ++p;
        out->words[out->count++] = p;
        const char end = quoted ? '"' : ' ';
        while (*p != '\0' && *p != end) ++p;
        if (*p == '\0') return true;
        *p++ = '\0';
    }
}
