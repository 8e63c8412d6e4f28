// Command 47: set the SAS address (WWID) of a controller (8,192 bytes): the controller's serial number
// as u64 at 32, the new address as u64 at 40. A serial number no controller has is refused with 64
// (controller device not found).
#include "bytes/le.h"
#include "model/changes.h"
#include "wire/request.h"

namespace sim {
namespace {
constexpr std::size_t kSerialNumber = 32;
constexpr std::size_t kNewAddress = 40;
constexpr std::uint32_t kControllerNotFound = 64;
}  // namespace

HandlerResult setControllerWwid(RequestContext& context) {
    if (context.block.size() < kNewAddress + 8) return {status::kInvalidBuffer, {}};
    const std::uint64_t serial = le::get64(context.block, kSerialNumber);
    for (Controller& controller : context.model.controllers) {
        if (controller.serialNumber != serial) continue;
        controller.sasAddress = le::get64(context.block, kNewAddress);
        advanceGeneration(context.model);
        return {};
    }
    return {kControllerNotFound, {}};
}

}  // namespace sim
