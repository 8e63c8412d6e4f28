// Command 35: copy an array onto another (1,024 bytes). Source id u64 at 32 (device u16 at 40, route u16 at
// 42), destination id u64 at 48 (device at 56, route at 58), start and length in sectors u64 at 64 and 72
// (the whole array when both are 0), unlink flag u32 at 80, priority u32 at 84.
#include "model/array_copy.h"
#include "wire/le.h"
#include "wire/request.h"

namespace sim {

HandlerResult copyArray(RequestContext& context) {
    const std::vector<std::uint8_t>& block = context.block;
    return {startCopy(context.model, le::get64(block, 32), le::get64(block, 48), le::get32(block, 84)), {}};
}

}  // namespace sim
