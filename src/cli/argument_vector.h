// The process-wide copy of the command line that every step edits in place (the log option, the group
// option and the command handlers move words and lower or raise the count).
#pragma once

#include <cstdint>

// The most words a command line may have, the program name included.
inline constexpr std::int32_t kMaxCommandWords = 80;

struct ArgumentVector {
    // Two slots beyond the 80 words hold the "-cg" "*" that the automatic group selection may append.
    const char* words[kMaxCommandWords + 2];
    std::int32_t count;
};

ArgumentVector& argumentVector();
