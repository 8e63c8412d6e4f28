// Command 8 (transform an array) and read code 4108 (how large the array could become in a new layout).
//
// Transform request: new type u32 at 32, the array's id u64 at 36 (device u16 at 44, route u16 at 46),
// member count at 52, spare entries at 56, size in MiB u64 at 64, legs at 72, disks per leg at 76,
// priority at 88, spare entries at 92, member entries at 156. Transform information: type at 36, the
// array's id at 40, member count at 56, legs at 76, disks per leg at 80, member entries at 160; its reply
// is the request with the largest size in MiB as u64 at 32. A disk entry is 16 bytes, the disk's id first.
#include "bytes/le.h"
#include "model/array_transform.h"
#include "wire/device_refs.h"
#include "wire/request.h"

namespace sim {
namespace {

constexpr std::uint32_t kMaxSpareEntries = 4;
constexpr std::uint32_t kInvalidParameter = 7;

}  // namespace

HandlerResult transformArray(RequestContext& context) {
    const std::vector<std::uint8_t>& block = context.block;
    const std::uint32_t spares = le::get32(block, 56);
    CreatePlan plan;
    if (spares > kMaxSpareEntries || !diskIdsAt(block, 156, le::get32(block, 52), &plan.members) ||
        !diskIdsAt(block, 92, spares, &plan.spares))
        return {kInvalidParameter, {}};
    plan.type = le::get32(block, 32);
    plan.size = le::get64(block, 64);
    plan.legs = le::get32(block, 72);
    plan.width = le::get32(block, 76);
    plan.priority = le::get32(block, 88);
    return {startTransform(context.model, le::get64(block, 36), plan), {}};
}

HandlerResult transformInformation(RequestContext& context) {
    const std::vector<std::uint8_t>& block = context.block;
    CreatePlan plan;
    if (!diskIdsAt(block, 160, le::get32(block, 56), &plan.members)) return {kInvalidParameter, {}};
    plan.type = le::get32(block, 36);
    plan.legs = le::get32(block, 76);
    plan.width = le::get32(block, 80);
    std::uint64_t largest = 0;
    const std::uint32_t status = transformInformation(context.model, le::get64(block, 40), plan, &largest);
    if (status != status::kSuccess) return {status, {}};
    HandlerResult result;
    result.reply = block;
    le::put32(result.reply, kHeaderCommand, status::kSuccess);
    le::put64(result.reply, 32, largest);
    return result;
}

}  // namespace sim
