/*
 * Decodes configuration reply records into the header's device objects, reading each numeric field
 * at its layout offset with the KX_Get helpers and copying each fixed-width text with a bound. A
 * logical device record is a 512-byte header followed by its element entries, then its parent
 * entries, then its spare entries. Its constructor walks them in that order and allocates one
 * object per entry into tracked tables, which the destructor frees. Disk, logical and enclosure
 * objects get path names from KX_BuildDevicePathName. The RAID level name comes from the first
 * matching row of a rule table.
 */
#include "config/device_classes.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "channel/kxtl.h"
#include "channel/le_bytes.h"
#include "config/record_layouts.h"
#include "platform/fixed_text.h"

namespace {

// Passed with every table this file allocates through KXTL_Alloc, the parent and spare tables
// included.
constexpr const char* kLogicalTableTag = "KX_C_LogicalDevice::KX_C_LogicalDevice";

// Copies a fixed-width text field of a record: at most width bytes, stopping at a NUL, then terminates.
// destination holds width + 1 bytes (the asserts below tie each field's width to its member).
template <std::size_t N>
void copyText(char (&destination)[N], const unsigned char* field) {
    KX_CopyFixedText(destination, N, reinterpret_cast<const char*>(field));
}

// Each assert ties a member's size to its record field width plus one byte for the terminator, so
// a change to either side stops the build.
static_assert(sizeof KX_C_PhysicalDevice::firmwareRevision == physical_record::kFirmwareRevisionSize + 1);
static_assert(sizeof KX_C_PhysicalDevice::identity == physical_record::kIdentitySize + 1);
static_assert(sizeof KX_C_PhysicalDevice::model == physical_record::kModelSize + 1);
static_assert(sizeof KX_C_PhysicalDevice::serialNumber == physical_record::kSerialNumberSize + 1);
static_assert(sizeof KX_C_PhysicalDevice::vendorId == physical_record::kVendorIdSize + 1);
static_assert(sizeof KX_C_LogicalDevice::deviceName == logical_record::kDeviceNameSize + 1);
static_assert(sizeof KX_C_ControllerDevice::name == controller_record::kNameSize + 1);
static_assert(sizeof KX_C_ControllerDevice::biosBuild == controller_record::kBiosBuildSize + 1);
static_assert(sizeof KX_C_SEPDevice::vendor == sep_record::kVendorSize + 1);
static_assert(sizeof KX_C_SEPDevice::product == sep_record::kProductSize + 1);
static_assert(sizeof KX_C_SEPDevice::revision == sep_record::kRevisionSize + 1);
static_assert(sizeof KX_C_SEPDevice::serialNumber == sep_record::kSerialNumberSize + 1);

// One decimal digit as the driver writes it: the character code minus that of "0".
std::uint16_t digitOf(unsigned char c) {
    // Example: the byte '3' gives 3.
    return static_cast<std::uint16_t>(c - '0');
}

KX_DeviceReference* newReference(const unsigned char* entry) {
    // A failed allocation yields null, which leaves that slot of the parent or spare table null.
    auto* reference = new (std::nothrow) KX_DeviceReference;
    if (reference == nullptr) return nullptr;
    using namespace reference_entry;
    reference->ID = KX_GetU64(entry, kId);
    reference->DeviceRoute = KX_GetU16(entry, kDeviceRoute);
    reference->CoreRoute = KX_GetU16(entry, kCoreRoute);
    reference->kept12 = KX_GetU32(entry, kKept12);
    return reference;
}

// A cleared, tracked table of count pointers; null for count 0 or when the allocation fails.
template <typename T>
T** newTable(std::uint32_t count) {
    if (count == 0) return nullptr;
    // Example: count 3 with 8-byte pointers asks for 24 bytes; taking the product in 64 bits keeps
    // a large count from wrapping.
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(T*);
    auto** table = static_cast<T**>(KXTL_Alloc(bytes, kLogicalTableTag));
    // Cleared slots are null, so deleting a slot that never got an object does nothing.
    if (table != nullptr) std::memset(table, 0, bytes);
    return table;
}

struct RaidLevelRule {
    std::uint32_t raidClass;
    // Tests firstCount (spans): kFirstOne means exactly 1, kFirstMany more than 1, and kAny
    // anything, 0 included.
    enum class Counts { kAny, kFirstOne, kFirstMany } first;
    // Tests secondCount (members per span): kOne is 1, kTwo is 2, kMany more than 2.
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
    // Reached only for a value outside the enumerators, which then matches no row.
    return false;
}

bool secondMatches(S rule, std::uint32_t second) {
    switch (rule) {
        case S::kOne:
            return second == 1;
        case S::kTwo:
            return second == 2;
        case S::kMany:
            // A count of 2 is not kMany, so class 7157 with one span of two members matches no
            // row.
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
    // Example: class 7158 with 2 spans of 2 members fails both kFirstOne rows and the RAID0 row,
    // then returns "RAID10".
    for (const RaidLevelRule& rule : kRaidLevelRules) {
        if (rule.raidClass == raidClass && firstMatches(rule.first, firstCount) &&
            secondMatches(rule.second, secondCount))
            return rule.name;
    }
    return "UNKNOWN";
}

KX_C_PhysicalDevice::KX_C_PhysicalDevice(const unsigned char* record, const char* routePrefix,
                                         ConfigLayout layout) {
    using namespace physical_record;
    ID = KX_GetU64(record, kId);
    DeviceRoute = KX_GetU16(record, kDeviceRoute);
    CoreRoute = KX_GetU16(record, kCoreRoute);
    kept16 = KX_GetU32(record, kKept16);
    kept24 = KX_GetU32(record, kKept24);
    capacity = KX_GetU64(record, kCapacity);
    type = KX_GetU32(record, kType);
    state = KX_GetU32(record, kState);
    spareFlag = KX_GetU32(record, kSpareFlag);
    featureBits = KX_GetU32(record, kFeatureBits);
    portType = KX_GetU32(record, kPortType);
    // Fields through portType are read in both layouts. A 128-byte previous-layout record keeps
    // zero free space, empty texts and the unset controller and channel numbers.
    if (layout == ConfigLayout::kCurrent) {
        copyText(firmwareRevision, record + kFirmwareRevision);
        copyText(identity, record + kIdentity);
        copyText(model, record + kModel);
        copyText(serialNumber, record + kSerialNumber);
        largestFreeSpace = KX_GetU64(record, kLargestFreeSpace);
        totalFreeSpace = KX_GetU64(record, kTotalFreeSpace);
        copyText(vendorId, record + kVendorId);
        controllerNumber = digitOf(record[kControllerDigit]);
        channelNumber = digitOf(record[kChannelDigit]);
        // Core-type devices report controller and channel 0, whatever the digit bytes hold.
        if (type == KX_PD_TYPE_CORE) {
            controllerNumber = 0;
            channelNumber = 0;
        }
    }
    KX_BuildDevicePathName(routePrefix, CoreRoute, DeviceRoute, pathName);
}

KX_C_LogicalElement::KX_C_LogicalElement(const unsigned char* entry) {
    using namespace element_entry;
    ID = KX_GetU64(entry, kId);
    DeviceRoute = KX_GetU16(entry, kDeviceRoute);
    CoreRoute = KX_GetU16(entry, kCoreRoute);
    kept12 = KX_GetU32(entry, kKept12);
    offset = KX_GetU64(entry, kOffset);
    size = KX_GetU64(entry, kSize);
    dataOffset = KX_GetU64(entry, kDataOffset);
    dataSize = KX_GetU64(entry, kDataSize);
    errorBits = KX_GetU32(entry, kErrorBits);
}

KX_C_LogicalDevice::KX_C_LogicalDevice(const unsigned char* record, const char* routePrefix,
                                       std::uint32_t group) {
    using namespace logical_record;
    // The counts must be read before the tables below: KX_ElementCount(), parentCount and
    // spareCount size the three tables and place each entry.
    state = KX_GetU32(record, kState);
    raidClass = KX_GetU32(record, kRaidClass);
    taskType = KX_GetU32(record, kTaskType);
    taskState = KX_GetU32(record, kTaskState);
    ID = KX_GetU64(record, kId);
    DeviceRoute = KX_GetU16(record, kDeviceRoute);
    CoreRoute = KX_GetU16(record, kCoreRoute);
    kept56 = KX_GetU32(record, kKept56);
    kept60 = KX_GetU64(record, kKept60);
    kept68 = KX_GetU16(record, kKept68);
    kept70 = KX_GetU16(record, kKept70);
    kept72 = KX_GetU32(record, kKept72);
    kept76 = KX_GetU16(record, kKept76);
    kept78 = KX_GetU16(record, kKept78);
    capacity = KX_GetU64(record, kCapacity);
    protectStart = KX_GetU64(record, kProtectStart);
    generation = KX_GetU64(record, kGeneration);
    totalElementCount = KX_GetU32(record, kTotalElementCount);
    firstCount = KX_GetU32(record, kFirstCount);
    secondCount = KX_GetU32(record, kSecondCount);
    parentCount = KX_GetU32(record, kParentCount);
    kept120 = KX_GetU32(record, kKept120);
    protectSize = KX_GetU32(record, kProtectSize);
    cacheFlags = KX_GetU32(record, kCacheFlags);
    kept132 = KX_GetU32(record, kKept132);
    kept136 = KX_GetU32(record, kKept136);
    spareCount = KX_GetU32(record, kSpareCount);
    recordSize = KX_GetU32(record, kRecordSize);
    progress = KX_GetU32(record, kProgress);
    attributes = KX_GetU32(record, kAttributes);
    kept156 = KX_GetU32(record, kKept156);
    distributedSpareCount = KX_GetU32(record, kDistributedSpareCount);
    preferredElement = KX_GetU32(record, kPreferredElement);
    taskPriority = KX_GetU32(record, kTaskPriority);
    copyText(deviceName, record + kDeviceName);
    referenceCount = KX_GetU32(record, kReferenceCount);
    copySourceId = KX_GetU64(record, kCopySourceId);
    copyDestinationId = KX_GetU64(record, kCopyDestinationId);
    // The group number comes from the caller, not from the record.
    groupNumber = group;

    // Element i × second count + j is member j of span i, so the table is filled in record order.
    const std::uint32_t elementCount = KX_ElementCount();
    // If this table cannot be allocated, its loop is skipped. The offset below still counts
    // elementCount entries, so parents and spares are read from their real place.
    elements = newTable<KX_C_LogicalElement>(elementCount);
    for (std::uint32_t i = 0; elements != nullptr && i < elementCount; ++i)
        elements[i] = new (std::nothrow)
            KX_C_LogicalElement(record + KX_LOGICAL_HEADER_SIZE + KX_ELEMENT_ENTRY_SIZE * i);

    // Example: 2 spans of 3 members put the parent entries at 512 + 64 × 6 = 896. With 2 parents,
    // the spares start at 896 + 16 × 2 = 928.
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

// Each loop recomputes its count from the public count fields. Those fields must not change after
// construction, or a different number of slots would be deleted.
KX_C_LogicalDevice::~KX_C_LogicalDevice() {
    if (elements != nullptr) {
        for (std::uint32_t i = 0; i < KX_ElementCount(); ++i) delete elements[i];
        // Tables go back through KXTL_Free, matching KXTL_Alloc in newTable; the objects in them
        // were made with new and are deleted one by one.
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
    // The :: selects the free function; unqualified, the name would find this member.
    return ::KX_RaidLevelName(raidClass, firstCount, secondCount);
}

// Takes no route prefix and builds no path name, unlike the disk, logical and enclosure objects.
KX_C_ControllerDevice::KX_C_ControllerDevice(const unsigned char* record) {
    using namespace controller_record;
    ID = KX_GetU64(record, kId);
    DeviceRoute = KX_GetU16(record, kDeviceRoute);
    CoreRoute = KX_GetU16(record, kCoreRoute);
    kept16 = KX_GetU32(record, kKept16);
    copyText(name, record + kName);
    copyText(biosBuild, record + kBiosBuild);
    maxArraySize = KX_GetU64(record, kMaxArraySize);
    serialNumber = KX_GetU64(record, kSerialNumber);
    numberOfPorts = KX_GetU32(record, kNumberOfPorts);
    pciVendorId = KX_GetU16(record, kPciVendorId);
    pciDeviceId = KX_GetU16(record, kPciDeviceId);
    controllerNumber = KX_GetU32(record, kControllerNumber);
    pciSubVendorId = KX_GetU16(record, kPciSubVendorId);
    pciSubDeviceId = KX_GetU16(record, kPciSubDeviceId);
    sasAddress = KX_GetU64(record, kSasAddress);
}

KX_C_SEPDevice::KX_C_SEPDevice(const unsigned char* record, const char* routePrefix) {
    using namespace sep_record;
    ID = KX_GetU64(record, kId);
    DeviceRoute = KX_GetU16(record, kDeviceRoute);
    CoreRoute = KX_GetU16(record, kCoreRoute);
    kept16 = KX_GetU32(record, kKept16);
    copyText(vendor, record + kVendor);
    copyText(product, record + kProduct);
    copyText(revision, record + kRevision);
    copyText(serialNumber, record + kSerialNumber);
    // Built the same way as disk names, so a disk and an enclosure with equal routes and prefix
    // get equal names.
    KX_BuildDevicePathName(routePrefix, CoreRoute, DeviceRoute, pathName);
}
