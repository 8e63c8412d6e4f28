// The delete command ("-D"/"--delete"): deletes arrays of the current group after asking, refusing arrays
// that hold the operating system or are held open.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"

// words are the count words after the command word (the entry point prints the help page instead).
// Returns 1 when every array of the list was deleted; an array "*" chose that a safety rule keeps (the
// system array, one held open) does not count against that. Returns 0 for argument errors, and once the
// list has been processed when an array was missing, refused, not confirmed, changed while its question
// waited ("array %d changed while waiting for the answer, not deleted\n") or not deleted by the driver.
[[nodiscard]] int deleteCommand(const CommandContext& context, std::int32_t count, const char** words);
