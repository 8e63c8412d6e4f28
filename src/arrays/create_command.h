// The create command ("vezer -C <RAID type> -d <disks> [options]"): builds one new array on the current
// controller group. Everything the tool can check is checked against a fresh snapshot before the driver is
// asked for the largest possible size and then to create the array.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"

// Creates the array and returns 1 after "created successfully\n" (or after the largest size with
// --max-size), 0 after one message. The entry point prints the help page instead (cli/command_handlers.cpp).
[[nodiscard]] int createCommand(const CommandContext& context, std::int32_t count, const char** words);
