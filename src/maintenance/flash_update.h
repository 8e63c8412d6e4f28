// "-f" / "--flash": writes a firmware, BIOS or native image file into the flash of each selected
// controller, with the version rule, the progress display and the final verdict.
#pragma once

#include <cstdint>

#include "frontend/manage_request.h"

inline constexpr std::uint32_t kMaxImageFileSize = 0x200000;  // 2 MiB

// The running firmware version of a controller: the hexadecimal number after the first "+" of its BIOS
// build text; 0 without a "+".
std::uint32_t runningFirmwareVersion(const char* biosBuild);

// Returns 1 when every selected controller was updated; 0 after printing why not.
[[nodiscard]] int flashUpdate(const ManageRequest& request);
