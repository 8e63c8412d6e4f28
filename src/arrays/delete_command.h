// The delete command ("-D"/"--delete"): deletes arrays of the current group after asking, refusing arrays
// that hold the operating system or are held open.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"

// words are the count words after the command word (the entry point prints the help page instead).
// Returns 0 for argument errors; otherwise 1 once the list has been processed, or 0 when the driver refused a
// delete that was asked for (after "delete array failure array %d").
[[nodiscard]] int deleteCommand(const CommandContext& context, std::int32_t count, const char** words);
