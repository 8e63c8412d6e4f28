// Command 7: manage one array (1,024 bytes): the operation at 32, the array's entry at 36, the argument
// at 56, a name at 60. The spare operations of the same command are served by wire/spare_operations.
//   31904, 31911 check (with bitmap): argument 0 starts it on a redundant (43), NORMAL (41) array without
//                a task (40); 0x10000000 stops a running check of that kind (3 when there is none).
//   31910 recover: an OFFLINE array (3 otherwise) takes back its members on present disks.
//   31912 cache:   the read and write-back bits of the argument become the array's cache flags.
//   31914 priority of the running task, 1..99 (7 outside, 3 without a task).
//   31915 attributes: the high half of the argument masks the bits, the low half gives their values.
//   31916 name:    up to 32 bytes at 60, cut at the first zero.
//   31917 remove every dedicated spare.
//   31918 secure erase: argument 0 starts it on an array without a task (40) that nothing holds open
//                (77); 0x10000000 stops it (3 when none runs).
// Every change advances the generation.
#include <algorithm>

#include "bytes/le.h"
#include "model/changes.h"
#include "model/lookups.h"
#include "wire/device_refs.h"
#include "wire/request.h"
#include "wire/spare_operations.h"

namespace sim {
namespace {

constexpr std::size_t kOperation = 32;
constexpr std::size_t kArray = 36;
constexpr std::size_t kArgument = 56;
constexpr std::size_t kName = 60;
constexpr std::size_t kNameSize = 32;
constexpr std::uint32_t kStop = 0x10000000;
constexpr std::uint32_t kTaskRatePerSecond = 1000;  // a check or erase runs 100 seconds of the clock

constexpr std::uint32_t kOpCheck = 31904;
constexpr std::uint32_t kOpRecover = 31910;
constexpr std::uint32_t kOpCheckBitmap = 31911;
constexpr std::uint32_t kOpCache = 31912;
constexpr std::uint32_t kOpPriority = 31914;
constexpr std::uint32_t kOpAttributes = 31915;
constexpr std::uint32_t kOpName = 31916;
constexpr std::uint32_t kOpRemoveSpares = 31917;
constexpr std::uint32_t kOpSecureErase = 31918;

void startTask(LogicalDevice& device, TaskKind kind) {
    device.task = Task{};
    device.task.kind = kind;
    device.task.state = TaskState::Started;
    device.task.ratePerSecond = kTaskRatePerSecond;
}

std::uint32_t startOrStop(LogicalDevice& device, TaskKind kind, std::uint32_t argument) {
    if (argument == kStop) {
        if (device.task.kind != kind) return status::kFailure;
        device.task = Task{};
        return status::kSuccess;
    }
    if (device.task.kind != TaskKind::None) return status::kDeviceBusy;
    startTask(device, kind);
    return status::kSuccess;
}

std::uint32_t check(LogicalDevice& device, TaskKind kind, std::uint32_t argument) {
    if (argument != kStop) {
        if (!isRedundantLevel(device)) return status::kNotSupported;
        if (device.state != ArrayState::Normal) return status::kDeviceCritical;
    }
    return startOrStop(device, kind, argument);
}

std::uint32_t recover(Model& model, LogicalDevice& device) {
    if (device.state != ArrayState::Offline) return status::kFailure;
    bool anyBroken = false;
    for (Element& element : device.elements) {
        const Disk* disk = findDiskById(model, element.diskId);
        if (disk != nullptr && disk->present) element.errorBits = 0;
        if (element.errorBits != 0) anyBroken = true;
    }
    device.state = anyBroken ? ArrayState::Critical : ArrayState::Normal;
    return status::kSuccess;
}

std::uint32_t setName(LogicalDevice& device, const std::vector<std::uint8_t>& block) {
    std::string name;
    for (std::size_t i = 0; i < kNameSize && block[kName + i] != 0; ++i)
        name.push_back(static_cast<char>(block[kName + i]));
    device.name = name;
    return status::kSuccess;
}

std::uint32_t apply(Model& model, LogicalDevice& device, std::uint32_t operation, std::uint32_t argument,
                    const std::vector<std::uint8_t>& block) {
    switch (operation) {
        case kOpCheck:
            return check(device, TaskKind::Check, argument);
        case kOpCheckBitmap:
            return check(device, TaskKind::CheckBitmap, argument);
        case kOpRecover:
            return recover(model, device);
        case kOpCache:
            device.cacheFlags = argument & (kCacheRead | kCacheWrite);
            return status::kSuccess;
        case kOpPriority:
            if (argument < 1 || argument > 99) return status::kInvalidParameter;
            if (device.task.kind == TaskKind::None) return status::kFailure;
            device.taskPriority = argument;
            return status::kSuccess;
        case kOpAttributes: {
            const std::uint32_t mask = argument >> 16;
            device.attributes = (device.attributes & ~mask) | (argument & mask);
            return status::kSuccess;
        }
        case kOpName:
            return setName(device, block);
        case kOpRemoveSpares:
            device.dedicatedSpares.clear();
            return status::kSuccess;
        case kOpSecureErase:
            if (argument != kStop && device.referenceCount != 0) return status::kLogicalDeviceInUse;
            return startOrStop(device, TaskKind::SecureErase, argument);
        default:
            return status::kNotImplemented;
    }
}

}  // namespace

HandlerResult manageLogicalDevice(RequestContext& context) {
    if (context.block.size() < kName + kNameSize) return {status::kInvalidBuffer, {}};
    const std::uint32_t operation = le::get32(context.block, kOperation);
    if (isSpareOperation(operation)) return manageSpare(context, operation);
    LogicalDevice* device = logicalDeviceAt(context.model, context.block, kArray);
    if (device == nullptr) return {status::kLogicalDeviceNotFound, {}};
    const std::uint32_t result =
        apply(context.model, *device, operation, le::get32(context.block, kArgument), context.block);
    if (result == status::kSuccess) advanceGeneration(context.model);
    return {result, {}};
}

}  // namespace sim
