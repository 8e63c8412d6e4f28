// The handlers of the top-level commands, by command id.
#pragma once

#include <cstdint>

// A command handler gets a word count and a pointer into the argument vector copy, and returns non-zero
// when the command succeeded on the current controller group, 0 when it failed (after its own message).
using CommandHandler = int (*)(std::int32_t count, const char** words);

struct CommandHandlerEntry {
    std::int32_t id;         // TopLevelCommand
    CommandHandler handler;  // null while the command is not available in this build
    // Words of the copy that the handler does not see: 1 (the program name; the manage handler's first
    // word is the command word itself) or 2 (the program name and the command word).
    std::int32_t wordsSkipped;
};

// Returns the entry for a command id, or null when the id has no handler (ids 7, 9, 10, unknown ids).
const CommandHandlerEntry* findCommandHandler(std::int32_t id);
