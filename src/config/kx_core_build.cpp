// KX_BuildConfig: the device objects of one configuration reply.
#include <cstring>
#include <new>

#include "channel/kxtl.h"
#include "config/config_records.h"
#include "config/kx_core.h"
#include "channel/le_bytes.h"

namespace {

constexpr const char* kTableTag = "KX_Core::KX_BuildConfig";

// A cleared pointer table for count objects. When it cannot be allocated the count drops to 0, so that no
// reader walks a table that is not there.
template <typename T>
T** newTable(std::uint32_t* count) {
    if (*count == 0) return nullptr;
    const std::uint64_t bytes = static_cast<std::uint64_t>(*count) * sizeof(T*);
    auto** table = static_cast<T**>(KXTL_Alloc(bytes, kTableTag));
    if (table == nullptr) {
        *count = 0;
        return nullptr;
    }
    std::memset(table, 0, bytes);
    return table;
}

// Stores object in the next slot of its table; an object beyond the counted slots is dropped.
template <typename T>
void store(T** table, std::uint32_t count, std::uint32_t* next, T* object) {
    if (table != nullptr && *next < count) {
        table[(*next)++] = object;
    } else {
        delete object;
    }
}

}  // namespace

void KX_Core::KX_BuildConfig(const unsigned char* reply, std::uint32_t size, ConfigLayout layout) {
    physicalDevices = newTable<KX_C_PhysicalDevice>(&physicalDeviceCount);
    logicalDevices = newTable<KX_C_LogicalDevice>(&logicalDeviceCount);
    controllers = newTable<KX_C_ControllerDevice>(&controllerCount);
    seps = newTable<KX_C_SEPDevice>(&sepCount);
    if (reply == nullptr) return;
    if (size >= KX_CONFIG_GENERATION_OFFSET + 8) generation = KX_GetU64(reply, KX_CONFIG_GENERATION_OFFSET);

    std::uint32_t nextPhysical = 0;
    std::uint32_t nextLogical = 0;
    std::uint32_t nextController = 0;
    std::uint32_t nextSep = 0;
    ConfigRecordWalker walker(reply, size, layout);
    ConfigRecord record;
    while (walker.next(&record)) {
        const unsigned char* bytes = reply + record.offset;
        switch (record.kind) {
            case ConfigRecordKind::kPhysicalDevice:
                store(physicalDevices, physicalDeviceCount, &nextPhysical,
                      new (std::nothrow) KX_C_PhysicalDevice(bytes, routePrefix, layout));
                break;
            case ConfigRecordKind::kLogicalDevice:
                store(logicalDevices, logicalDeviceCount, &nextLogical,
                      new (std::nothrow) KX_C_LogicalDevice(bytes, routePrefix, groupNumber));
                break;
            case ConfigRecordKind::kController:
                store(controllers, controllerCount, &nextController,
                      new (std::nothrow) KX_C_ControllerDevice(bytes));
                break;
            case ConfigRecordKind::kSep:
                store(seps, sepCount, &nextSep, new (std::nothrow) KX_C_SEPDevice(bytes, routePrefix));
                break;
            case ConfigRecordKind::kSkipped:
                break;
        }
    }
}
