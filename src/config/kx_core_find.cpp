// Lookups in a KX_Core's device tables by route name and by id.
#include <cstring>

#include "config/kx_core.h"

namespace {

// Caps how far the caller's name is scanned: a name with no terminator within 80 bytes counts as
// 80 long.
constexpr std::size_t kRouteNameLimit = 80;

// Stored names of devices 0 to 9 end in one blank that the caller's name does not carry.
bool routeNamesMatch(const char* stored, const char* given) {
    std::size_t storedLength = std::strlen(stored);
    // Only one trailing blank is dropped, so stored "Device3 " (8 bytes) compares as 7 bytes
    // against "Device3".
    if (storedLength > 0 && stored[storedLength - 1] == ' ') --storedLength;
    const std::size_t givenLength = strnlen(given, kRouteNameLimit);
    // Lengths are compared first, so memcmp never reads past the end of either name.
    return storedLength == givenLength && std::memcmp(stored, given, storedLength) == 0;
}

template <typename T>
std::uint32_t findByName(T* const* table, std::uint32_t count, const char* name) {
    // The count itself means "not found", also for a null table or name; callers must compare the
    // result against the count.
    if (table == nullptr || name == nullptr) return count;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Null slots are skipped, and with duplicate names the lowest index wins.
        if (table[i] != nullptr && routeNamesMatch(table[i]->pathName, name)) return i;
    }
    return count;
}

template <typename T>
std::uint32_t findById(T* const* table, std::uint32_t count, std::uint64_t id) {
    // An id of 0 is always reported as not found, even if an entry carries ID 0.
    if (table == nullptr || id == 0) return count;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (table[i] != nullptr && table[i]->ID == id) return i;
    }
    return count;
}

}  // namespace

std::uint32_t KX_Core::KX_FindLogicalDeviceByName(const char* routeName) const {
    return findByName(logicalDevices, logicalDeviceCount, routeName);
}

std::uint32_t KX_Core::KX_FindLogicalDeviceById(std::uint64_t id) const {
    return findById(logicalDevices, logicalDeviceCount, id);
}

std::uint32_t KX_Core::KX_FindPhysicalDeviceByName(const char* routeName) const {
    return findByName(physicalDevices, physicalDeviceCount, routeName);
}

std::uint32_t KX_Core::KX_FindPhysicalDeviceById(std::uint64_t id) const {
    return findById(physicalDevices, physicalDeviceCount, id);
}

std::uint32_t KX_Core::KX_FindControllerById(std::uint64_t id) const {
    return findById(controllers, controllerCount, id);
}
