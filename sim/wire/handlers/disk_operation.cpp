// Command 29: an operation on one disk (operation code at 32, entry count at 36, the disk's id at 40 and
// its route words at 48 and 50). Operations 16398 .. 16404 read SMART data page k = code - 16398 (0 the
// log directory .. 5 the extended self-test log, 6 the attribute values): the page is kept for the
// channel and read code 4116 returns it. A disk without that page answers a zeroed page, as a drive that
// does not keep the log does. SAS disks answer 43 (not supported): SMART is an ATA feature set.
#include "bytes/le.h"
#include "model/driver_statistics.h"
#include "wire/request.h"

namespace sim {
namespace {
constexpr std::size_t kOperation = 32;
constexpr std::size_t kCount = 36;
constexpr std::size_t kDiskId = 40;
constexpr std::size_t kRequestEnd = 52;
constexpr std::uint32_t kSmartFirst = 16398;
constexpr std::uint32_t kSmartLast = 16404;
constexpr std::size_t kDiskDataSize = 8192;
constexpr std::uint32_t kSasPort = 0x10000;
constexpr std::uint32_t kBadParameter = 7;
constexpr std::uint32_t kDiskNotFound = 11;
constexpr std::uint32_t kNotSupported = 43;
}  // namespace

HandlerResult diskOperation(RequestContext& context) {
    if (context.block.size() < kRequestEnd) return {status::kInvalidBuffer, {}};
    if (le::get32(context.block, kCount) != 1) return {kBadParameter, {}};
    const std::uint64_t id = le::get64(context.block, kDiskId);
    Disk* disk = nullptr;
    for (Disk& candidate : context.model.disks)
        if (candidate.id == id && candidate.present) disk = &candidate;
    if (disk == nullptr || id == 0) return {kDiskNotFound, {}};

    const std::uint32_t operation = le::get32(context.block, kOperation);
    if (operation < kSmartFirst || operation > kSmartLast) return {status::kNotImplemented, {}};
    if ((disk->portType & kSasPort) != 0) return {kNotSupported, {}};
    std::vector<std::uint8_t> page(kDiskDataSize, 0);
    if (auto found = disk->smartPages.find(operation - kSmartFirst); found != disk->smartPages.end())
        for (std::size_t i = 0; i < found->second.size() && i < kDiskDataSize; ++i)
            page[i] = found->second[i];
    context.model.diskData[le::get32(context.block, kHeaderChannel)] = std::move(page);
    countSectorsRead(context.model, kDiskDataSize);
    return {};
}

// Read code 4116: the data of the last disk data operation on this channel, once.
HandlerResult readDiskData(RequestContext& context) {
    auto& pending = context.model.diskData;
    auto found = pending.find(le::get32(context.block, kHeaderChannel));
    if (found == pending.end()) return {status::kNoReadCommandFound, {}};
    HandlerResult result{status::kSuccess, std::move(found->second)};
    pending.erase(found);
    return result;
}

}  // namespace sim
