// Handlers for the top-level commands whose work this build does not carry yet (follow). Each prints its
// help page when asked, exactly as the finished command will, and otherwise says that the command is not
// supported by this build and fails.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"

int pendingFollowCommand(const CommandContext& context, std::int32_t count, const char** words);
