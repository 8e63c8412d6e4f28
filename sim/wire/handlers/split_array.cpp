// Command 14: split an array. Type u32 at 32 (7158 or 7159), the array's id u64 at 36 (device u16 at 44,
// route u16 at 46), disk count at 52 (0: the driver chooses), legs at 56, disks per leg at 60, hide flag at
// 64, disk entries (16 bytes, the disk's id first) at 68.
#include "bytes/le.h"
#include "model/array_split.h"
#include "wire/device_refs.h"
#include "wire/request.h"

namespace sim {
namespace {
constexpr std::size_t kDisks = 68;
constexpr std::uint32_t kInvalidParameter = 7;
}  // namespace

HandlerResult splitArray(RequestContext& context) {
    const std::vector<std::uint8_t>& block = context.block;
    std::vector<std::uint64_t> disks;
    if (!diskIdsAt(block, kDisks, le::get32(block, 52), &disks)) return {kInvalidParameter, {}};
    return {splitLogicalDevice(context.model, le::get64(block, 36), disks, le::get32(block, 64) != 0), {}};
}

}  // namespace sim
