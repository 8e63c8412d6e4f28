// The operating-system name of an array, for the configuration text's "OSN:" field: the number of the
// physical drive the system shows for it.
#pragma once

#include <cstdint>

// Writes the operating-system name of the array with device route deviceRoute of group number group into
// out (capacity bytes, terminated) and returns true; returns false, leaving out alone, when none is known.
[[nodiscard]] bool KX_OsNameOfArray(std::uint32_t group, std::uint32_t deviceRoute, char* out,
                                    std::uint32_t capacity);
