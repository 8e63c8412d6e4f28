// Commands 45 and 46: the alarm buzzer on and off (1,024 bytes, the on flag as u32 at 32: 1 for 45, 0
// for 46). The buzzer is not configuration, so the generation stays. A flag that contradicts the
// command is refused as a bad buffer, as the driver would.
#include "bytes/le.h"
#include "wire/request.h"

namespace sim {
namespace {
constexpr std::size_t kOnFlag = 32;

HandlerResult setBuzzer(RequestContext& context, bool on) {
    if (context.block.size() < kOnFlag + 4) return {status::kInvalidBuffer, {}};
    if ((le::get32(context.block, kOnFlag) != 0) != on) return {status::kInvalidBuffer, {}};
    context.model.buzzerOn = on;
    return {};
}
}  // namespace

HandlerResult buzzerOn(RequestContext& context) {
    return setBuzzer(context, true);
}
HandlerResult buzzerOff(RequestContext& context) {
    return setBuzzer(context, false);
}

}  // namespace sim
