// What a top-level command runs on: the controller group being visited and its configuration snapshot.
// The per-group run makes one for each selected group and hands it to the command's handler; nothing
// below the entry point reaches for process-wide state to find them.
#pragma once

#include <cstdint>

struct ConfigSnapshot;
struct KX_GroupRecord;

struct CommandContext {
    const KX_GroupRecord* group = nullptr;  // null in help mode and when the selected group is gone
    ConfigSnapshot* snapshot = nullptr;     // loaded when the group was entered; a command may reload it
};

// A top-level command's handler gets the context, a word count and a pointer into the argument vector
// copy, and returns non-zero when the command succeeded on the context's group, 0 when it failed (after
// its own message).
using CommandHandler = int (*)(const CommandContext& context, std::int32_t count, const char** words);
