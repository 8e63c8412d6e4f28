// The create-copy command ("vezer -CC -a <source> <RAID type> -d <disks> [options]"): creates a new array
// as the destination of a copy and starts the driver copying the source array onto it.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"
#include "frontend/option_table.h"

// The id the command gives the destination unless --preferred-id is given: four draws of a 32-bit linear
// congruential generator (x 214013 + 2531011, 15 bits from bit 16) seeded with the low half of seed, drawn
// again while any of the taken ids has it.
std::uint64_t createCopyDestinationId(std::uint64_t seed, const std::uint64_t* taken, int takenCount);

// The create-copy options, as the parser looks them up (the manual page lists every word).
extern const OptionTable kCopyOptionTable;

// Returns 1 after "copy started\n", 0 after one message (also after --max-size, which prints the largest
// destination size). The entry point prints the help page instead (cli/command_handlers.cpp).
[[nodiscard]] int createCopyCommand(const CommandContext& context, std::int32_t count, const char** words);
