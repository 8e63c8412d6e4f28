// The transform command ("vezer -T -a <array> <RAID type> -d <disks> [options]"): converts an existing
// array of the current group into another level, on a new disk list and with a new size, as a background
// task of the driver.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"
#include "frontend/option_table.h"

// The transform options, as the parser looks them up (the manual page lists every word).
extern const OptionTable kTransformOptionTable;

// Returns 1 after "transform started successfully\n" or after the largest destination size (--max-size),
// 0 after one message. The entry point prints the help page instead (cli/command_handlers.cpp).
[[nodiscard]] int transformCommand(const CommandContext& context, std::int32_t count, const char** words);
