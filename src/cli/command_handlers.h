// The handlers of the top-level commands, by command id, each with its help page.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"
#include "manage/manage_options.h"

struct CommandHandlerEntry {
    std::int32_t id;         // TopLevelCommand
    CommandHandler handler;  // null while the command is not available in this build
    // Words of the copy that the handler does not see: 1 (the program name; the manage handler's first
    // word is the command word itself) or 2 (the program name and the command word).
    std::int32_t wordsSkipped;
    // The command's help page, printed instead of running the handler when the first word after the
    // command word is "-?" or "--help", or when no word follows it and helpWithoutWords is set (follow
    // mode runs without any word). The command then returns helpResult: 1 (success) for manage, create
    // and create-copy, 0 for delete, transform, split and follow.
    const char* helpPage;
    int helpResult;
    bool helpWithoutWords;
    // The create-copy command clears the shared seen-option set itself, after its own start-up; every
    // other command gets it cleared before its handler runs.
    bool clearsSeenOptionsItself = false;
};

// Returns the entry for a command id, or null when the id has no handler (ids 7, 9, 10, unknown ids).
const CommandHandlerEntry* findCommandHandler(std::int32_t id);

// Whether the words after the command word ask for the entry's help page.
bool asksForHelpPage(const CommandHandlerEntry& entry, std::int32_t count, const char* const* words);

// The routines of the manage operations that live in the other command folders, as the manage command
// gets them.
extern const ManageOutsideOperations kManageOutsideOperations;
