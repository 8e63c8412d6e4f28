// Follow mode ("-F"): polls the event log of every selected controller group at the chosen delay,
// prints each event, and for critical and fatal events starts the configured program, writes the
// system event log and mails the cycle's critical lines (follow_loop.h). A key press on the console or a
// stop request ends it.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"

// The handler of "-F": words are those after the command word (the entry point prints the help page
// instead). Returns 0 after an argument error, the mail result after the test mail, 1 when monitoring was
// ended by a key or a stop request.
[[nodiscard]] int followCommand(const CommandContext& context, std::int32_t count, const char** words);
