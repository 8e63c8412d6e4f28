// What a top-level command runs on: the controller group being visited and its configuration snapshot.
// The per-group run makes one for each selected group and hands it to the command's handler; nothing
// below the entry point reaches for process-wide state to find them.
#pragma once

#include <cstdint>

struct ConfigSnapshot;
struct KX_GroupRecord;

// Every group the run visits, in selection order, with each one's index in the discovered list: for
// follow mode, which watches all of them in one pass.
struct SelectedGroupList {
    static constexpr int kCapacity = 8;
    const KX_GroupRecord* records[kCapacity] = {};
    int discoveredIndexes[kCapacity] = {};
    int count = 0;
    int discoveredCount = 0;
};

struct CommandContext {
    const KX_GroupRecord* group = nullptr;  // null in help mode and when the selected group is gone
    ConfigSnapshot* snapshot = nullptr;     // loaded when the group was entered; a command may reload it
    const SelectedGroupList* groups = nullptr;  // null in help mode
};

// A top-level command's handler gets the context, a word count and a pointer into the argument vector
// copy, and returns non-zero when the command succeeded on the context's group, 0 when it failed (after
// its own message).
using CommandHandler = int (*)(const CommandContext& context, std::int32_t count, const char** words);
