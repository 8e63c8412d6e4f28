// Command 35: copy an array onto another (1,024 bytes). Source id u64 at 32 (device u16 at 40, route u16 at
// 42), destination id u64 at 48 (device at 56, route at 58), start and length in sectors u64 at 64 and 72
// (the whole array when both are 0), unlink flag u32 at 80 (1: unlink the arrays when the copy completes),
// priority u32 at 84.
#include "bytes/le.h"
#include "model/array_copy.h"
#include "wire/request.h"

namespace sim {
namespace {

constexpr std::size_t kSourceId = 32;
constexpr std::size_t kDestinationId = 48;
constexpr std::size_t kUnlink = 80;
constexpr std::size_t kPriority = 84;

}  // namespace

HandlerResult copyArray(RequestContext& context) {
    const std::vector<std::uint8_t>& block = context.block;
    return {startCopy(context.model, le::get64(block, kSourceId), le::get64(block, kDestinationId),
                      le::get32(block, kPriority), le::get32(block, kUnlink) != 0),
            {}};
}

}  // namespace sim
