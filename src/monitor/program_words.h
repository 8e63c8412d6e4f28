// The words of the event program's command line ("-p", or PROGRAM in vezer.cfg): the program's path and
// the words it is started with.
#pragma once

#include <cstddef>

#include "monitor/mail_config.h"

inline constexpr std::size_t kProgramMaxWords = 7;

// A command line cut into words, the words pointing into storage.
struct ProgramWords {
    char storage[kSettingCapacity] = {};
    const char* words[kProgramMaxWords + 1] = {};
    std::size_t count = 0;
};

// Cuts commandLine (at most kSettingCapacity - 1 bytes are read) into words: runs of blanks separate
// words; a word that begins with a double quote runs to the next double quote, blanks included, and
// loses its quotes, as Windows reads the program name of a command line ("C:\Program Files\x.exe" is one
// word); a quote that is not closed runs to the end of the line. Returns false, with the first
// kProgramMaxWords words kept, when the line holds more words than that.
[[nodiscard]] bool splitProgramWords(const char* commandLine, ProgramWords* out);
