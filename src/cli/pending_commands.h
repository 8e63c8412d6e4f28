// Handlers for the top-level commands whose work this build does not carry yet (create, delete,
// transform, split, follow, create-copy). Each prints its help page when asked, exactly as the finished
// command will, and otherwise says that the command is not supported by this build and fails.
#pragma once

#include <cstdint>

int pendingCreateCommand(std::int32_t count, const char** words);
int pendingDeleteCommand(std::int32_t count, const char** words);
int pendingTransformCommand(std::int32_t count, const char** words);
int pendingSplitCommand(std::int32_t count, const char** words);
int pendingFollowCommand(std::int32_t count, const char** words);
int pendingCreateCopyCommand(std::int32_t count, const char** words);
