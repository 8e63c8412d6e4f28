// The 64-bit identity of a new array when the caller prefers none, and the route name of an array found
// by its identity.
#pragma once

#include <cstdint>

#include "channel/group_record.h"
#include "config/kx_core.h"

// An id made of two halves, each from the runtime's generator seeded with the time in seconds (the second
// seed also takes the low 16 bits of the high half). While an array of core already has it, the builder
// pauses one second without the process-wide lock and draws again, five times at most. Call with the lock
// held.
std::uint64_t KX_GenerateArrayId(const KX_Core& core);

// The id from two seeds, as KX_GenerateArrayId draws it.
std::uint64_t KX_ArrayIdFromTime(std::uint64_t seconds);

// Writes the route name of the array with this id ("//./Core1/Route1/Device4", no trailing blank) into
// routeName (80 bytes) from a fresh configuration; leaves it empty and returns false when the group's device
// does not open or no array has the id.
[[nodiscard]] bool KX_ArrayRouteName(const KX_GroupRecord* group, std::uint64_t id, char* routeName);
