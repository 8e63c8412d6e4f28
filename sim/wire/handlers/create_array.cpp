// Command 2 (create an array) and read code 4109 (how large an array of a layout could be).
//
// Create request: type u32 at 32, member count at 36, spare entries at 40, cache bits at 44, option bits at
// 48, size in MiB u64 at 52, id u64 at 60, legs at 68, disks per leg at 72, priority at 84, name (32 bytes)
// at 88, spare entries at 120, member entries at 184. The create information carries the same fields one
// word further on (type at 36 ... legs at 72, disks per leg at 76, spares at 124, members at 188); its
// reply is the request with the largest size in MiB as u64 at 20. A disk entry is 16 bytes: the disk's id
// u64, then its device and core route u16.
#include "bytes/le.h"
#include "model/array_create.h"
#include "wire/device_refs.h"
#include "wire/request.h"

namespace sim {
namespace {

constexpr std::uint32_t kMaxSpareEntries = 4;  // a fifth would overlap the first member
constexpr std::uint32_t kInvalidParameter = 7;

struct CreateLayout {
    std::size_t type, memberCount, spareCount, cache, options, legs, width, spares, members;
};

constexpr CreateLayout kCreate{32, 36, 40, 44, 48, 68, 72, 120, 184};
constexpr CreateLayout kInformation{36, 40, 44, 48, 52, 72, 76, 124, 188};
constexpr std::size_t kCreateSize = 52;
constexpr std::size_t kCreateId = 60;
constexpr std::size_t kCreatePriority = 84;
constexpr std::size_t kCreateName = 88;
constexpr std::size_t kCreateNameSize = 32;
constexpr std::size_t kInformationLargest = 20;

// Reads the layout and disks; false when the counts do not fit the block.
bool readPlan(const std::vector<std::uint8_t>& block, const CreateLayout& layout, CreatePlan* plan) {
    const std::uint32_t spares = le::get32(block, layout.spareCount);
    if (spares > kMaxSpareEntries ||
        !diskIdsAt(block, layout.members, le::get32(block, layout.memberCount), &plan->members))
        return false;
    plan->type = le::get32(block, layout.type);
    plan->cacheFlags = le::get32(block, layout.cache);
    plan->options = le::get32(block, layout.options);
    plan->legs = le::get32(block, layout.legs);
    plan->width = le::get32(block, layout.width);
    return diskIdsAt(block, layout.spares, spares, &plan->spares);
}

}  // namespace

HandlerResult createArray(RequestContext& context) {
    const std::vector<std::uint8_t>& block = context.block;
    CreatePlan plan;
    if (!readPlan(block, kCreate, &plan)) return {kInvalidParameter, {}};
    plan.size = le::get64(block, kCreateSize);
    plan.id = le::get64(block, kCreateId);
    plan.priority = le::get32(block, kCreatePriority);
    for (std::size_t i = 0; i < kCreateNameSize && block[kCreateName + i] != 0; ++i)
        plan.name.push_back(static_cast<char>(block[kCreateName + i]));
    return {createLogicalDevice(context.model, plan, nullptr), {}};
}

HandlerResult createInformation(RequestContext& context) {
    const std::vector<std::uint8_t>& block = context.block;
    CreatePlan plan;
    if (!readPlan(block, kInformation, &plan)) return {kInvalidParameter, {}};
    const std::uint32_t status = checkCreatePlan(context.model, plan);
    if (status != status::kSuccess) return {status, {}};
    HandlerResult result;
    result.reply = block;
    le::put32(result.reply, kHeaderCommand, status::kSuccess);
    le::put64(result.reply, kInformationLargest, largestCreateSize(context.model, plan));
    return result;
}

}  // namespace sim
