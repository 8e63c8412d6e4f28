// Read code 4098: the user message (event) at or after the sequence number in the parameter. The reply
// says whether one was found and the sequence number to ask for next: the found message's plus one, or
// the log's next number when none is left. The control verb `event-read` can make it refuse every read
// (status 59) or answer with a next number that does not move on (the asked one).
#include "bytes/le.h"
#include "wire/request.h"

namespace sim {
namespace {
constexpr std::size_t kReplySize = 8192;
constexpr std::size_t kPresent = 8;
constexpr std::size_t kNextSequence = 12;
constexpr std::size_t kMessageId = 512;
constexpr std::size_t kFlags = 515;
constexpr std::size_t kSequence = 516;
constexpr std::size_t kParameters = 520;
constexpr std::uint32_t kCoreStopped = 59;
}  // namespace

HandlerResult readUserMessages(RequestContext& context) {
    const std::uint32_t wanted = le::get32(context.block, kReadParameter);
    HandlerResult result;
    if (context.model.eventRead == EventReadMode::kStop) {
        result.status = kCoreStopped;
        return result;
    }
    result.reply.assign(kReplySize, 0);
    for (const Event& event : context.model.events) {
        if (event.sequence < wanted) continue;
        le::put32(result.reply, kPresent, 1);
        const bool stuck = context.model.eventRead == EventReadMode::kStuck;
        le::put32(result.reply, kNextSequence, stuck ? wanted : event.sequence + 1);
        le::put16(result.reply, kMessageId, static_cast<std::uint16_t>(event.message));
        result.reply[kFlags] = event.flags;
        le::put32(result.reply, kSequence, event.sequence);
        for (std::size_t i = 0; i < 8; ++i) le::put32(result.reply, kParameters + 4 * i, event.parameters[i]);
        return result;
    }
    le::put32(result.reply, kNextSequence, context.model.nextEventSequence);
    return result;
}

}  // namespace sim
