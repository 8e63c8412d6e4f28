// Numbers carried inside route and group names: "Core1" in //./Core1/Route0/Device3 names group 1.
#pragma once

#include <cstdint>

// The decimal number that follows the first occurrence of prefix in name, compared without regard to case.
// Only the first 80 characters of name and the first 16 of prefix are examined. 0 when prefix does not
// occur, when no digit follows it, or when either text is null or prefix is empty. A number too large for
// 32 bits wraps as unsigned arithmetic does.
std::uint32_t KX_NumberAfter(const char* name, const char* prefix);

// KX_NumberAfter(name, "Core"): the group number a route or group name refers to.
std::uint32_t KX_CoreNumber(const char* name);
