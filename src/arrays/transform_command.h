// The transform command ("vezer -T -a <array> <RAID type> -d <disks> [options]"): converts an existing
// array of the current group into another level, on a new disk list and with a new size, as a background
// task of the driver.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"

// Prints the help page (no words, "-?" or "--help") and returns 0. Otherwise returns 1 after "transform
// started successfully\n" or after the largest destination size (--max-size), 0 after one message.
[[nodiscard]] int transformCommand(const CommandContext& context, std::int32_t count, const char** words);
