// The split command ("vezer -S -a <array> (-d <disks> | --default) [--no-hide]"): breaks a mirrored array
// of the current group in two; the selected disks (or the driver's choice) become a new array, hidden
// from the operating system unless --no-hide is given.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"
#include "frontend/option_table.h"

// The split options, as the parser looks them up (the manual page lists every word).
extern const OptionTable kSplitOptionTable;

// Returns 1 after "default split completed successfully\n" or "advanced split completed successfully\n",
// 0 after one message. The entry point prints the help page instead (cli/command_handlers.cpp).
[[nodiscard]] int splitCommand(const CommandContext& context, std::int32_t count, const char** words);
