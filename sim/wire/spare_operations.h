// The spare operations of command 7 (31906 to 31909), served by the command-7 handler.
#pragma once

#include <cstdint>

#include "wire/request.h"

namespace sim {

inline constexpr std::uint32_t kOpAddDedicatedSpare = 31906;
inline constexpr std::uint32_t kOpRemoveDedicatedSpare = 31907;
inline constexpr std::uint32_t kOpAddGlobalSpare = 31908;
inline constexpr std::uint32_t kOpRemoveGlobalSpare = 31909;

bool isSpareOperation(std::uint32_t operation);
HandlerResult manageSpare(RequestContext& context, std::uint32_t operation);

}  // namespace sim
