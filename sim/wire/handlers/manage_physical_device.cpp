// Command 29: one operation on one disk: the operation at 32, the count (1) at 36, the disk's entry at
// 40. The cache and SMART polling operations set the disk's feature bits (0x400000 write-back cache,
// 0x1000000 read cache, 0x4 SMART polling); identify start and stop blink its LED, which the model does
// not keep. Disk settings are not part of the array configuration: they do not advance the generation,
// so that the per-disk writes of one request, all stamped with the same generation, are all accepted.
// The SMART page reads (16398 .. 16404) go to the disk data operation. An operation the driver does not
// know is refused with 30.
#include "bytes/le.h"
#include "wire/device_refs.h"
#include "wire/request.h"

namespace sim {
namespace {

constexpr std::size_t kOperation = 32;
constexpr std::size_t kCount = 36;
constexpr std::size_t kDisk = 40;

constexpr std::uint32_t kFeatureSmartPolling = 0x4;
constexpr std::uint32_t kFeatureWriteCache = 0x400000;
constexpr std::uint32_t kFeatureReadCache = 0x1000000;

struct DiskOperation {
    std::uint32_t code;
    std::uint32_t featureBit;  // 0: nothing to keep
    bool set;
};

constexpr DiskOperation kOperations[] = {
    {0x4000, kFeatureWriteCache, true},
    {0x4001, kFeatureWriteCache, false},
    {0x4002, kFeatureReadCache, true},
    {0x4003, kFeatureReadCache, false},
    {0x4005, 0, true},
    {0x4006, 0, false},
    {0x401B, kFeatureSmartPolling, true},
    {0x401C, kFeatureSmartPolling, false},
};

constexpr std::uint32_t kSmartFirst = 16398;
constexpr std::uint32_t kSmartLast = 16404;

}  // namespace

HandlerResult diskOperation(RequestContext& context);

HandlerResult managePhysicalDevice(RequestContext& context) {
    if (context.block.size() < kDisk + kEntrySize) return {status::kInvalidBuffer, {}};
    if (le::get32(context.block, kCount) != 1) return {status::kInvalidParameter, {}};
    const std::uint32_t code = le::get32(context.block, kOperation);
    if (code >= kSmartFirst && code <= kSmartLast) return diskOperation(context);
    const DiskOperation* operation = nullptr;
    for (const DiskOperation& known : kOperations)
        if (known.code == code) operation = &known;
    if (operation == nullptr) return {status::kNotImplemented, {}};
    Disk* disk = diskAt(context.model, context.block, kDisk);
    if (disk == nullptr) return {status::kPhysicalDeviceNotFound, {}};
    if (operation->set)
        disk->features |= operation->featureBit;
    else
        disk->features &= ~operation->featureBit;
    return {};
}

}  // namespace sim
