/*
 * Checks a creation plan, sizes it against the members' free space and builds the new logical
 * device. checkCreatePlan checks the layout and then every member and spare through checkDisk,
 * returning the first refusal; fitCreatePlan adds size and spare checks on top of it;
 * createLogicalDevice runs fitCreatePlan, carves the member extents with carveDevice, then assigns
 * core and device route, id and initialisation task before appending. dataDisks is the shared
 * arithmetic: memberSectors divides the size by it to get one member's share, and
 * largestCreateSize multiplies the smallest free extent by it.
 */
#include "model/array_create.h"

#include <algorithm>
#include <set>

#include "model/changes.h"
#include "model/free_space.h"
#include "model/level.h"
#include "model/lookups.h"

namespace sim {
namespace {

// Class codes of CreatePlan::type; dataDisks, checkCreatePlan and carveDevice branch on them.
constexpr std::uint32_t kParity = 7157;
constexpr std::uint32_t kMirrorStripe = 7158;
constexpr std::uint32_t kVolume = 7159;
constexpr std::uint32_t kDualParity = 7162;
constexpr std::uint32_t kRaidable = 7163;

namespace refusal {
// The first check that fails decides which status the request gets.
constexpr std::uint32_t kSuccess = 1;
constexpr std::uint32_t kInvalidParameter = 7;
constexpr std::uint32_t kDiskNotFound = 11;
constexpr std::uint32_t kBusy = 40;
constexpr std::uint32_t kOffline = 42;
constexpr std::uint32_t kDuplicate = 44;
constexpr std::uint32_t kNoSpace = 45;
constexpr std::uint32_t kNoSpare = 47;
constexpr std::uint32_t kReserved = 50;
constexpr std::uint32_t kUnknownDevice = 74;
constexpr std::uint32_t kSmartError = 75;
}  // namespace refusal

// A created device's background initialisation takes 200 seconds of the clock.
constexpr std::uint32_t kInitialisationRate = 500;
// Used when the plan's priority is 0.
constexpr std::uint32_t kDefaultPriority = 60;

// Disks holding data in each leg's share; each member carries size / dataDisks.
std::uint32_t dataDisks(const CreatePlan& plan) {
    switch (plan.type) {
        case kParity:
            // Parity gives up one disk per leg: 2 legs of width 3 hold 2 × 2 = 4 data disks; width
            // 1 gives none, which checkCreatePlan refuses with 7.
            return plan.width > 1 ? plan.legs * (plan.width - 1) : 0;
        case kDualParity:
            // Dual parity gives up two disks per leg, so width must be above 2.
            return plan.width > 2 ? plan.legs * (plan.width - 2) : 0;
        case kMirrorStripe:
            // A mirror stripe holds one member's worth of data per leg, whatever its width.
            return plan.legs;
        case kVolume:
        case kRaidable:
            return plan.legs * plan.width;
        default:
            // An unrecognised class gives 0, which checkCreatePlan refuses with 7.
            return 0;
    }
}

bool redundant(const std::string& level) {
    // Levels outside this list get no background create task in initialisationTask.
    return level != "VOLUME" && level != "RAID0" && level != "RAIDABLE";
}

bool reservedAsSpare(const Model& model, const Disk& disk) {
    // A disk counts as reserved when it is a global spare or a dedicated spare of any device.
    if (disk.globalSpare) return true;
    for (const LogicalDevice& device : model.logicalDevices)
        if (std::find(device.dedicatedSpares.begin(), device.dedicatedSpares.end(), disk.id) !=
            device.dedicatedSpares.end())
            return true;
    return false;
}

bool holdsElements(const Model& model, const Disk& disk, bool wholeDiskOnly) {
    for (const LogicalDevice& device : model.logicalDevices) {
        // With wholeDiskOnly set, only RAIDABLE devices count.
        if (wholeDiskOnly && device.level != "RAIDABLE") continue;
        for (const Element& element : device.elements)
            if (element.diskId == disk.id) return true;
    }
    return false;
}

std::uint32_t checkDisk(const Model& model, std::uint64_t id, bool raidable) {
    const Disk* disk = findDiskById(model, id);
    if (disk == nullptr || !disk->present) return refusal::kDiskNotFound;
    if (disk->kind != DiskKind::Disk) return refusal::kUnknownDevice;
    if (disk->state == DiskState::Offline) return refusal::kOffline;
    if (disk->state == DiskState::SmartError) return refusal::kSmartError;
    // The checks run in this order, so a locked disk that is also offline reports 42, not 50.
    if (disk->state == DiskState::Locked || reservedAsSpare(model, *disk)) return refusal::kReserved;
    // The flag is inverted: an ordinary member is busy only under a RAIDABLE array, while a
    // RAIDABLE member is busy under an array of any level.
    if (holdsElements(model, *disk, !raidable)) return refusal::kBusy;
    return refusal::kSuccess;
}

std::uint64_t memberSectors(const CreatePlan& plan) {
    const std::uint32_t disks = dataDisks(plan);
    // The MiB share is rounded up before conversion: 10 MiB over 4 data disks gives 3 MiB, 6144
    // sectors per member.
    return (plan.size + disks - 1) / disks * kSectorsPerMiB;
}

// The lowest device route no device of coreRoute uses.
std::uint16_t freeRoute(const Model& model, std::uint16_t coreRoute) {
    // Disks, SEPs and logical devices all share the device routes of one core route.
    std::set<std::uint16_t> taken;
    for (const Disk& disk : model.disks)
        if (disk.coreRoute == coreRoute) taken.insert(disk.deviceRoute);
    for (const Sep& sep : model.seps)
        if (sep.coreRoute == coreRoute) taken.insert(sep.deviceRoute);
    for (const LogicalDevice& device : model.logicalDevices)
        if (device.coreRoute == coreRoute) taken.insert(device.deviceRoute);
    std::uint16_t route = 1;
    while (taken.count(route) != 0) ++route;
    return route;
}

bool idTaken(const Model& model, std::uint64_t id) {
    // Id 0 counts as taken, so a preferred id of 0 always leads to a generated one.
    return id == 0 || findLogicalDeviceById(model, id) != nullptr;
}

// An id no device has: the preferred one when free, else one after the highest in use.
std::uint64_t chooseId(const Model& model, std::uint64_t preferred) {
    if (!idTaken(model, preferred)) return preferred;
    // Generated ids start at this floor or one past the highest id in use, whichever is larger.
    std::uint64_t id = 0x4B58000000000001ull;
    for (const LogicalDevice& device : model.logicalDevices) id = std::max(id, device.id + 1);
    while (idTaken(model, id)) ++id;
    return id;
}

Task initialisationTask(const CreatePlan& plan, const std::string& level) {
    Task task;
    // Any of these options skips the create task.
    const std::uint32_t skip = kCreateNoSync | kCreateLeaveData | kCreateCopyDestination;
    // Zeroing is checked first, so it runs even on a non-redundant level or with a skip option
    // set.
    if ((plan.options & kCreateZero) != 0) {
        task.kind = TaskKind::Zero;
    } else if (redundant(level) && (plan.options & skip) == 0) {
        task.kind = TaskKind::Create;
    } else {
        // The task stays default-constructed, with no state or rate set here.
        return task;
    }
    task.state = TaskState::Started;
    task.ratePerSecond = kInitialisationRate;
    return task;
}

}  // namespace

std::uint32_t checkCreatePlan(const Model& model, const CreatePlan& plan) {
    // The member count must equal legs × width; the product is widened to 64 bits so it cannot
    // wrap.
    if (plan.legs == 0 || plan.width == 0 ||
        static_cast<std::uint64_t>(plan.legs) * plan.width != plan.members.size())
        return refusal::kInvalidParameter;
    // Volume and RAIDABLE classes are not checked against levelName.
    if (plan.type != kVolume && plan.type != kRaidable &&
        levelName(plan.type, plan.legs, plan.width) == "UNKNOWN")
        return refusal::kInvalidParameter;
    // A RAIDABLE array takes exactly one disk.
    if (plan.type == kRaidable && plan.members.size() != 1) return refusal::kInvalidParameter;
    if (dataDisks(plan) == 0) return refusal::kInvalidParameter;
    std::set<std::uint64_t> seen;
    for (std::uint64_t id : plan.members) {
        // One set covers members and spares, so a disk named as both is a duplicate (44).
        if (!seen.insert(id).second) return refusal::kDuplicate;
        const std::uint32_t status = checkDisk(model, id, plan.type == kRaidable);
        if (status != refusal::kSuccess) return status;
    }
    for (std::uint64_t id : plan.spares) {
        if (!seen.insert(id).second) return refusal::kDuplicate;
        // Spares are checked as ordinary members, never as RAIDABLE ones.
        const std::uint32_t status = checkDisk(model, id, false);
        if (status != refusal::kSuccess) return status;
    }
    return refusal::kSuccess;
}

std::uint64_t largestCreateSize(const Model& model, const CreatePlan& plan) {
    const std::uint32_t disks = dataDisks(plan);
    // No data disks or no members give a size of 0.
    if (disks == 0 || plan.members.empty()) return 0;
    std::uint64_t smallest = UINT64_MAX;
    for (std::uint64_t id : plan.members) {
        const Disk* disk = findDiskById(model, id);
        if (disk == nullptr) return 0;
        // Each member's largest free extent is floored to whole MiB and the smallest one bounds
        // every share: 100.5, 80 and 90 MiB free on a RAID5 of width 3 gives 80 × 2 = 160 MiB.
        smallest = std::min(smallest, largestFree(model, *disk) / kSectorsPerMiB);
    }
    return smallest * disks;
}

LogicalDevice carveDevice(const Model& model, const CreatePlan& plan) {
    const std::uint64_t need = memberSectors(plan);
    LogicalDevice device;
    // RAIDABLE is named directly, as levelName is not consulted for that class.
    device.level = plan.type == kRaidable ? "RAIDABLE" : levelName(plan.type, plan.legs, plan.width);
    device.firstCount = plan.legs;
    device.secondCount = plan.width;
    // Capacity is the requested size, not the rounded-up member shares.
    device.capacity = plan.size * kSectorsPerMiB;
    device.cacheFlags = plan.cacheFlags;
    device.attributes = (plan.options & kCreateScanArray) != 0 ? kAttributeScan : 0;
    device.name = plan.name;
    device.taskPriority = plan.priority != 0 ? plan.priority : kDefaultPriority;
    // One past the current generation, set before createLogicalDevice advances the model's.
    device.generation = model.generation + 1;
    device.dedicatedSpares = plan.spares;
    for (std::uint64_t id : plan.members) {
        // First fit: the first free stretch that holds the member's share.
        const Disk& disk = *findDiskById(model, id);
        Element element;
        element.diskId = id;
        element.size = element.dataSize = need;
        // Extents are tried in the order freeExtents returns them, and the first of at least need
        // sectors is taken.
        for (const Extent& extent : freeExtents(model, disk)) {
            if (extent.size < need) continue;
            element.offset = element.dataOffset = extent.offset;
            break;
        }
        device.elements.push_back(element);
    }
    return device;
}

std::uint32_t fitCreatePlan(const Model& model, const CreatePlan& plan) {
    const std::uint32_t checked = checkCreatePlan(model, plan);
    if (checked != refusal::kSuccess) return checked;
    // A size of 0 passes checkCreatePlan but is refused here.
    if (plan.size == 0) return refusal::kInvalidParameter;
    if (plan.size > largestCreateSize(model, plan)) return refusal::kNoSpace;
    const std::uint64_t need = memberSectors(plan);
    for (std::uint64_t id : plan.spares)
        if (findDiskById(model, id)->capacity < need) return refusal::kNoSpare;
    return refusal::kSuccess;
}

std::uint64_t unusedLogicalDeviceId(const Model& model) {
    return chooseId(model, 0);
}

std::uint32_t createLogicalDevice(Model& model, const CreatePlan& plan, const LogicalDevice** created) {
    const std::uint32_t fitted = fitCreatePlan(model, plan);
    if (fitted != refusal::kSuccess) return fitted;
    LogicalDevice device = carveDevice(model, plan);
    // The core route is copied from the first existing device, or 1 when there is none.
    device.coreRoute = model.logicalDevices.empty() ? 1 : model.logicalDevices.front().coreRoute;
    device.deviceRoute = freeRoute(model, device.coreRoute);
    // The plan's preferred id is used when it is nonzero and free.
    device.id = chooseId(model, plan.id);
    device.task = initialisationTask(plan, device.level);
    model.logicalDevices.push_back(std::move(device));
    // The pointer points into the vector, so a later change to logicalDevices that reallocates it
    // leaves the pointer dangling.
    if (created != nullptr) *created = &model.logicalDevices.back();
    advanceGeneration(model);
    return refusal::kSuccess;
}

}  // namespace sim
