// The create command ("vezer -C <RAID type> -d <disks> [options]"): builds one new array on the current
// controller group. Everything the tool can check is checked against a fresh snapshot before the driver is
// asked for the largest possible size and then to create the array.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"

// Prints the help page (no words, "-?" or "--help") and returns 1; otherwise creates the array and returns
// 1 after "created successfully\n" (or after the largest size with --max-size), 0 after one message.
[[nodiscard]] int createCommand(const CommandContext& context, std::int32_t count, const char** words);
