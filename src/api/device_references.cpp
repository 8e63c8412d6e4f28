/*
 * Looks up a named array or disk in a KX_Core and returns its entry. It returns null when the
 * lookup index is out of range or the core holds no device array.
 */
#include "api/device_references.h"

#include <cstring>

const KX_C_LogicalDevice* KX_ArrayNamed(const KX_Core& core, const char* routeName) {
    const std::uint32_t index = core.KX_FindLogicalDeviceByName(routeName);
    if (index >= core.logicalDeviceCount || core.logicalDevices == nullptr) return nullptr;
    return core.logicalDevices[index];
}

const KX_C_PhysicalDevice* KX_DiskInSlot(const KX_Core& core, const KX_RouteSlot slot) {
    char name[KX_ROUTE_NAME_SIZE + 1] = {};
    // The zeroed 81-byte copy gives a full 80-character name its terminator.
    std::memcpy(name, slot, KX_ROUTE_NAME_SIZE);
    const std::uint32_t index = core.KX_FindPhysicalDeviceByName(name);
    if (index >= core.physicalDeviceCount || core.physicalDevices == nullptr) return nullptr;
    return core.physicalDevices[index];
}
