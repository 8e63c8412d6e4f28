/*
 * Draws array ids from the wall clock and builds an array's route name from a freshly opened
 * configuration. KX_ArrayIdFromTime gives the same id for the same seconds, so KX_GenerateArrayId
 * redraws only after pausing for the clock to move, and it releases the process-wide lock during
 * each pause.
 */
#include "api/array_id.h"

#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include "api/device_lists.h"
#include "channel/kxtl.h"
#include "channel/tracked_block.h"
#include "platform/platform.h"

namespace {

constexpr int kRegenerations = 5;
constexpr std::uint32_t kCollisionPauseMs = 1000;

// Two 16-bit draws of a generator seeded with seed, the second shifted into the upper half.
std::uint32_t half(std::uint64_t seed) {
    // Reducing the seed by the engine's modulus keeps it in range, and equal seeds always give
    // equal halves.
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(seed % 2147483647u));
    const std::uint32_t low = static_cast<std::uint32_t>(generator()) & 0xFFFFu;
    const std::uint32_t high = static_cast<std::uint32_t>(generator()) & 0xFFFFu;
    return low | (high << 16);
}

bool inUse(const KX_Core& core, std::uint64_t id) {
    // Zero counts as taken, so it is redrawn; an index below logicalDeviceCount means an array of
    // core already has the id.
    return id == 0 || core.KX_FindLogicalDeviceById(id) < core.logicalDeviceCount;
}

}  // namespace

std::uint64_t KX_ArrayIdFromTime(std::uint64_t seconds) {
    const std::uint32_t high = half(seconds);
    const std::uint32_t low = half(seconds + (high & 0xFFFFu));
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::uint64_t KX_GenerateArrayId(const KX_Core& core) {
    std::uint64_t id = KX_ArrayIdFromTime(static_cast<std::uint64_t>(std::time(nullptr)));
    // After five redraws the last id is returned as drawn, in use or not.
    for (int attempt = 0; attempt < kRegenerations && inUse(core, id); ++attempt) {
        // The next draw needs the clock to move on; other requests may run meanwhile.
        KXTL_Unlock();
        platform::sleepMilliseconds(kCollisionPauseMs);
        KXTL_Lock();
        id = KX_ArrayIdFromTime(static_cast<std::uint64_t>(std::time(nullptr)));
    }
    return id;
}

bool KX_ArrayRouteName(const KX_GroupRecord* group, std::uint64_t id, char* routeName) {
    routeName[0] = '\0';
    if (group == nullptr) return false;
    KXTL_LockGuard lock;
    KX_Core core(group->path, group->name);
    const std::uint32_t index = core.KX_FindLogicalDeviceById(id);
    // A zero channelHandle means the group's device did not open.
    if (core.channelHandle == 0 || index >= core.logicalDeviceCount || core.logicalDevices[index] == nullptr)
        return false;
    const KX_C_LogicalDevice& array = *core.logicalDevices[index];
    const std::string name = std::string(core.routePrefix) + std::to_string(array.CoreRoute) + "/" +
                             "Device" + std::to_string(array.DeviceRoute);
    // Cut to fit the buffer with room left for the terminating zero.
    const std::size_t length = name.size() < KX_ROUTE_NAME_SIZE - 1 ? name.size() : KX_ROUTE_NAME_SIZE - 1;
    std::memcpy(routeName, name.data(), length);
    routeName[length] = '\0';
    return true;
}
