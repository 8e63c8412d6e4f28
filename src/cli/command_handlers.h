// The handlers of the top-level commands, by command id.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"

struct CommandHandlerEntry {
    std::int32_t id;         // TopLevelCommand
    CommandHandler handler;  // null while the command is not available in this build
    // Words of the copy that the handler does not see: 1 (the program name; the manage handler's first
    // word is the command word itself) or 2 (the program name and the command word).
    std::int32_t wordsSkipped;
    // The create-copy command clears the shared seen-option set itself, after its own start-up; every
    // other command gets it cleared before its handler runs.
    bool clearsSeenOptionsItself = false;
};

// Returns the entry for a command id, or null when the id has no handler (ids 7, 9, 10, unknown ids).
const CommandHandlerEntry* findCommandHandler(std::int32_t id);
