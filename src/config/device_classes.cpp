#include "config/device_classes.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/fixed_text.h"
#include "channel/kxtl.h"
#include "channel/le_bytes.h"

namespace {

constexpr const char* kLogicalTableTag = "KX_C_LogicalDevice::KX_C_LogicalDevice";

// Copies a fixed-width text field of a record: at most width bytes, stopping at a NUL, then terminates.
// destination holds width + 1 bytes.
void copyText(char* destination, const unsigned char* field, std::size_t width) {
    KX_CopyFixedText(destination, width + 1, reinterpret_cast<const char*>(field));
}

// One decimal digit as the driver writes it: the character code minus that of "0".
std::uint16_t digitOf(unsigned char c) {
    return static_cast<std::uint16_t>(c - '0');
}

KX_DeviceReference* newReference(const unsigned char* entry) {
    auto* reference = new (std::nothrow) KX_DeviceReference;
    if (reference == nullptr) return nullptr;
    reference->ID = KX_GetU64(entry, 0);
    reference->DeviceRoute = KX_GetU16(entry, 8);
    reference->CoreRoute = KX_GetU16(entry, 10);
    reference->kept12 = KX_GetU32(entry, 12);
    return reference;
}

// A cleared, tracked table of count pointers; null for count 0 or when the allocation fails.
template <typename T>
T** newTable(std::uint32_t count) {
    if (count == 0) return nullptr;
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(T*);
    auto** table = static_cast<T**>(KXTL_Alloc(bytes, kLogicalTableTag));
    if (table != nullptr) std::memset(table, 0, bytes);
    return table;
}

struct RaidLevelRule {
    std::uint32_t raidClass;
    enum class Counts { kAny, kFirstOne, kFirstMany } first;
    enum class Members { kAny, kOne, kTwo, kMany } second;
    const char* name;
};

using F = RaidLevelRule::Counts;
using S = RaidLevelRule::Members;

// The first matching row names the level.
constexpr RaidLevelRule kRaidLevelRules[] = {
    {7162, F::kFirstOne, S::kMany, "RAID6"},    {7162, F::kFirstMany, S::kMany, "RAID60"},
    {7157, F::kFirstOne, S::kMany, "RAID5"},    {7157, F::kFirstMany, S::kMany, "RAID50"},
    {7158, F::kFirstOne, S::kTwo, "RAID1"},     {7158, F::kFirstOne, S::kMany, "RAID1N"},
    {7158, F::kFirstMany, S::kOne, "RAID0"},    {7158, F::kFirstMany, S::kTwo, "RAID10"},
    {7158, F::kFirstMany, S::kMany, "RAID10N"}, {7159, F::kAny, S::kAny, "VOLUME"},
    {7161, F::kAny, S::kAny, "LEGACY"},         {7163, F::kAny, S::kAny, "RAIDABLE"},
    {7164, F::kAny, S::kAny, "PROMISE"},
};

bool firstMatches(F rule, std::uint32_t first) {
    switch (rule) {
        case F::kFirstOne:
            return first == 1;
        case F::kFirstMany:
            return first > 1;
        case F::kAny:
            return true;
    }
    return false;
}

bool secondMatches(S rule, std::uint32_t second) {
    switch (rule) {
        case S::kOne:
            return second == 1;
        case S::kTwo:
            return second == 2;
        case S::kMany:
            return second > 2;
        case S::kAny:
            return true;
    }
    return false;
}

}  // namespace

void KX_BuildDevicePathName(const char* routePrefix, std::uint16_t coreRoute, std::uint16_t deviceRoute,
                            char out[KX_DEVICE_PATH_NAME_SIZE]) {
    // Names of devices 0 to 9 carry one trailing blank; lookups drop it again.
    std::snprintf(out, KX_DEVICE_PATH_NAME_SIZE, "%s%u/Device%u%s", routePrefix != nullptr ? routePrefix : "",
                  static_cast<unsigned>(coreRoute), static_cast<unsigned>(deviceRoute),
                  deviceRoute < 10 ? " " : "");
}

const char* KX_RaidLevelName(std::uint32_t raidClass, std::uint32_t firstCount, std::uint32_t secondCount) {
    for (const RaidLevelRule& rule : kRaidLevelRules) {
        if (rule.raidClass == raidClass && firstMatches(rule.first, firstCount) &&
            secondMatches(rule.second, secondCount))
            return rule.name;
    }
    return "UNKNOWN";
}

KX_C_PhysicalDevice::KX_C_PhysicalDevice(const unsigned char* record, const char* routePrefix,
                                         ConfigLayout layout) {
    ID = KX_GetU64(record, 4);
    DeviceRoute = KX_GetU16(record, 12);
    CoreRoute = KX_GetU16(record, 14);
    kept16 = KX_GetU32(record, 16);
    kept24 = KX_GetU32(record, 24);
    capacity = KX_GetU64(record, 28);
    type = KX_GetU32(record, 36);
    state = KX_GetU32(record, 44);
    spareFlag = KX_GetU32(record, 48);
    featureBits = KX_GetU32(record, 84);
    portType = KX_GetU32(record, 88);
    if (layout == ConfigLayout::kCurrent) {
        copyText(firmwareRevision, record + 128, 8);
        copyText(identity, record + 136, 64);
        copyText(model, record + 136, 40);
        copyText(serialNumber, record + 136 + 40, 20);
        largestFreeSpace = KX_GetU64(record, 200);
        totalFreeSpace = KX_GetU64(record, 208);
        copyText(vendorId, record + 216, 8);
        controllerNumber = digitOf(record[136 + 60]);
        channelNumber = digitOf(record[136 + 61]);
        if (type == KX_PD_TYPE_CORE) {
            controllerNumber = 0;
            channelNumber = 0;
        }
    }
    KX_BuildDevicePathName(routePrefix, CoreRoute, DeviceRoute, pathName);
}

KX_C_LogicalElement::KX_C_LogicalElement(const unsigned char* entry) {
    ID = KX_GetU64(entry, 0);
    DeviceRoute = KX_GetU16(entry, 8);
    CoreRoute = KX_GetU16(entry, 10);
    kept12 = KX_GetU32(entry, 12);
    offset = KX_GetU64(entry, 16);
    size = KX_GetU64(entry, 24);
    dataOffset = KX_GetU64(entry, 32);
    dataSize = KX_GetU64(entry, 40);
    errorBits = KX_GetU32(entry, 48);
}

KX_C_LogicalDevice::KX_C_LogicalDevice(const unsigned char* record, const char* routePrefix,
                                       std::uint32_t group) {
    state = KX_GetU32(record, 8);
    raidClass = KX_GetU32(record, 12);
    taskType = KX_GetU32(record, 16);
    taskState = KX_GetU32(record, 24);
    ID = KX_GetU64(record, 44);
    DeviceRoute = KX_GetU16(record, 52);
    CoreRoute = KX_GetU16(record, 54);
    kept56 = KX_GetU32(record, 56);
    kept60 = KX_GetU64(record, 60);
    kept68 = KX_GetU16(record, 68);
    kept70 = KX_GetU16(record, 70);
    kept72 = KX_GetU32(record, 72);
    kept76 = KX_GetU16(record, 76);
    kept78 = KX_GetU16(record, 78);
    capacity = KX_GetU64(record, 80);
    protectStart = KX_GetU64(record, 88);
    generation = KX_GetU64(record, 96);
    totalElementCount = KX_GetU32(record, 104);
    firstCount = KX_GetU32(record, 108);
    secondCount = KX_GetU32(record, 112);
    parentCount = KX_GetU32(record, 116);
    kept120 = KX_GetU32(record, 120);
    protectSize = KX_GetU32(record, 124);
    cacheFlags = KX_GetU32(record, 128);
    kept132 = KX_GetU32(record, 132);
    kept136 = KX_GetU32(record, 136);
    spareCount = KX_GetU32(record, 140);
    recordSize = KX_GetU32(record, 144);
    progress = KX_GetU32(record, 148);
    attributes = KX_GetU32(record, 152);
    kept156 = KX_GetU32(record, 156);
    distributedSpareCount = KX_GetU32(record, 160);
    preferredElement = KX_GetU32(record, 164);
    taskPriority = KX_GetU32(record, 168);
    copyText(deviceName, record + 176, 32);
    referenceCount = KX_GetU32(record, 208);
    copySourceId = KX_GetU64(record, 212);
    copyDestinationId = KX_GetU64(record, 220);
    groupNumber = group;

    // Element i × second count + j is member j of span i, so the table is filled in record order.
    const std::uint32_t elementCount = KX_ElementCount();
    elements = newTable<KX_C_LogicalElement>(elementCount);
    for (std::uint32_t i = 0; elements != nullptr && i < elementCount; ++i)
        elements[i] = new (std::nothrow)
            KX_C_LogicalElement(record + KX_LOGICAL_HEADER_SIZE + KX_ELEMENT_ENTRY_SIZE * i);

    const unsigned char* entry = record + KX_LOGICAL_HEADER_SIZE + KX_ELEMENT_ENTRY_SIZE * elementCount;
    parents = newTable<KX_DeviceReference>(parentCount);
    for (std::uint32_t i = 0; parents != nullptr && i < parentCount; ++i)
        parents[i] = newReference(entry + KX_REFERENCE_ENTRY_SIZE * i);
    entry += KX_REFERENCE_ENTRY_SIZE * parentCount;
    spares = newTable<KX_DeviceReference>(spareCount);
    for (std::uint32_t i = 0; spares != nullptr && i < spareCount; ++i)
        spares[i] = newReference(entry + KX_REFERENCE_ENTRY_SIZE * i);

    KX_BuildDevicePathName(routePrefix, CoreRoute, DeviceRoute, pathName);
}

KX_C_LogicalDevice::~KX_C_LogicalDevice() {
    if (elements != nullptr) {
        for (std::uint32_t i = 0; i < KX_ElementCount(); ++i) delete elements[i];
        KXTL_Free(elements);
    }
    if (parents != nullptr) {
        for (std::uint32_t i = 0; i < parentCount; ++i) delete parents[i];
        KXTL_Free(parents);
    }
    if (spares != nullptr) {
        for (std::uint32_t i = 0; i < spareCount; ++i) delete spares[i];
        KXTL_Free(spares);
    }
}

const char* KX_C_LogicalDevice::KX_RaidLevelName() const {
    return ::KX_RaidLevelName(raidClass, firstCount, secondCount);
}

KX_C_ControllerDevice::KX_C_ControllerDevice(const unsigned char* record) {
    ID = KX_GetU64(record, 4);
    DeviceRoute = KX_GetU16(record, 12);
    CoreRoute = KX_GetU16(record, 14);
    kept16 = KX_GetU32(record, 16);
    copyText(name, record + 36, 16);
    copyText(biosBuild, record + 56, 32);
    maxArraySize = KX_GetU64(record, 88);
    serialNumber = KX_GetU64(record, 96);
    numberOfPorts = KX_GetU32(record, 104);
    pciVendorId = KX_GetU16(record, 108);
    pciDeviceId = KX_GetU16(record, 110);
    controllerNumber = KX_GetU32(record, 112);
    pciSubVendorId = KX_GetU16(record, 116);
    pciSubDeviceId = KX_GetU16(record, 118);
    sasAddress = KX_GetU64(record, 120);
}

KX_C_SEPDevice::KX_C_SEPDevice(const unsigned char* record, const char* routePrefix) {
    ID = KX_GetU64(record, 4);
    DeviceRoute = KX_GetU16(record, 12);
    CoreRoute = KX_GetU16(record, 14);
    kept16 = KX_GetU32(record, 16);
    copyText(vendor, record + 20, 8);
    copyText(product, record + 28, 16);
    copyText(revision, record + 44, 4);
    copyText(serialNumber, record + 48, 8);
    KX_BuildDevicePathName(routePrefix, CoreRoute, DeviceRoute, pathName);
}
