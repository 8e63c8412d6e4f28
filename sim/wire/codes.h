// The driver's numeric codes for the model's kinds and states, as the configuration records carry them.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace sim {

std::uint32_t diskKindCode(DiskKind kind);
std::uint32_t diskStateCode(DiskState state);
std::uint32_t arrayStateCode(ArrayState state);
std::uint32_t taskKindCode(TaskKind kind);
std::uint32_t taskStateCode(TaskState state);

}  // namespace sim
