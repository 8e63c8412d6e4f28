// Command 39: post a message to the driver's event log. Message number at 32, eight u32 parameters
// from 36. The event log is not configuration, so the generation stays.
#include "bytes/le.h"
#include "model/changes.h"
#include "wire/request.h"

namespace sim {
namespace {
constexpr std::size_t kMessageNumber = 32;
constexpr std::size_t kFirstParameter = 36;
constexpr std::size_t kLastByte = kFirstParameter + 8 * 4;
}  // namespace

HandlerResult postMessage(RequestContext& context) {
    if (context.block.size() < kLastByte) return {status::kInvalidBuffer, {}};
    std::uint32_t parameters[8];
    for (std::size_t i = 0; i < 8; ++i) parameters[i] = le::get32(context.block, kFirstParameter + 4 * i);
    postEvent(context.model, le::get32(context.block, kMessageNumber), parameters);
    return {};
}

}  // namespace sim
