// The objects a configuration reply decodes into: one per controller, physical device (disk), logical
// device (array, owning its elements) and SCSI enclosure processor. A KX_Core owns them for its lifetime.
//
// Each constructor reads one record of the configuration reply; the caller (KX_BuildConfig) has already
// checked that the whole record lies inside the reply and, for a logical device, that its elements, parent
// entries and spare entries fit inside the record. Text fields are copied with a bound and terminated.
#pragma once

#include <cstdint>

// Reply layouts: the previous configuration carries 128-byte physical device records.
enum class ConfigLayout { kCurrent, kPrevious };

inline constexpr std::uint32_t KX_DEVICE_PATH_NAME_SIZE = 80;

// Record tags and sizes of the configuration reply.
inline constexpr std::uint32_t KX_TAG_PHYSICAL_DEVICE = 9660;
inline constexpr std::uint32_t KX_TAG_LOGICAL_DEVICE = 9661;
inline constexpr std::uint32_t KX_TAG_CONTROLLER = 9662;
inline constexpr std::uint32_t KX_TAG_SEP = 9663;
inline constexpr std::uint32_t KX_PHYSICAL_RECORD_SIZE = 256;
inline constexpr std::uint32_t KX_PREVIOUS_PHYSICAL_RECORD_SIZE = 128;
inline constexpr std::uint32_t KX_LOGICAL_HEADER_SIZE = 512;  // elements begin here
inline constexpr std::uint32_t KX_ELEMENT_ENTRY_SIZE = 64;
// The most element entries a logical device record can hold: its size is a 32-bit count of bytes.
inline constexpr std::uint32_t KX_MAX_RECORD_ELEMENTS =
    (0xFFFFFFFFu - KX_LOGICAL_HEADER_SIZE) / KX_ELEMENT_ENTRY_SIZE;
inline constexpr std::uint32_t KX_REFERENCE_ENTRY_SIZE = 16;  // parent and dedicated spare entries
inline constexpr std::uint32_t KX_CONTROLLER_RECORD_SIZE = 128;
inline constexpr std::uint32_t KX_SEP_RECORD_SIZE = 64;

// Physical device types and the controller/channel value before the identity string sets them.
inline constexpr std::uint32_t KX_PD_TYPE_DISK = 4608;
inline constexpr std::uint32_t KX_PD_TYPE_CORE = 4609;
inline constexpr std::uint32_t KX_PD_TYPE_LEGACY = 4611;
inline constexpr std::uint32_t KX_PD_TYPE_PROMISE = 4612;
inline constexpr std::uint16_t KX_PD_NUMBER_UNSET = 65535;

// Builds "<routePrefix><coreRoute>/Device<deviceRoute>", with one trailing blank when deviceRoute is
// below 10, into out (cut to fit KX_DEVICE_PATH_NAME_SIZE - 1 characters).
void KX_BuildDevicePathName(const char* routePrefix, std::uint16_t coreRoute, std::uint16_t deviceRoute,
                            char out[KX_DEVICE_PATH_NAME_SIZE]);

class KX_C_PhysicalDevice {
  public:
    // record holds 256 bytes (kCurrent) or 128 bytes (kPrevious).
    KX_C_PhysicalDevice(const unsigned char* record, const char* routePrefix, ConfigLayout layout);
    virtual ~KX_C_PhysicalDevice() = default;
    KX_C_PhysicalDevice(const KX_C_PhysicalDevice&) = delete;
    KX_C_PhysicalDevice& operator=(const KX_C_PhysicalDevice&) = delete;

    std::uint64_t ID = 0;
    std::uint16_t DeviceRoute = 0;
    std::uint16_t CoreRoute = 0;
    char pathName[KX_DEVICE_PATH_NAME_SIZE] = {};
    std::uint32_t kept16 = 0;
    std::uint32_t kept24 = 0;
    std::uint64_t capacity = 0;  // 512-byte sectors
    std::uint32_t type = 0;
    std::uint32_t state = 0;
    std::uint32_t spareFlag = 0;  // 256: global spare
    std::uint32_t featureBits = 0;
    std::uint32_t portType = 0;
    std::uint64_t largestFreeSpace = 0;  // sectors; 0 in the previous layout
    std::uint64_t totalFreeSpace = 0;
    std::uint16_t controllerNumber = KX_PD_NUMBER_UNSET;
    std::uint16_t channelNumber = KX_PD_NUMBER_UNSET;
    char identity[65] = {};
    char firmwareRevision[9] = {};
    char model[41] = {};
    char serialNumber[21] = {};
    char vendorId[9] = {};
};

class KX_C_LogicalElement {
  public:
    explicit KX_C_LogicalElement(const unsigned char* entry);  // 64 bytes
    virtual ~KX_C_LogicalElement() = default;
    KX_C_LogicalElement(const KX_C_LogicalElement&) = delete;
    KX_C_LogicalElement& operator=(const KX_C_LogicalElement&) = delete;

    std::uint64_t ID = 0;  // member disk
    std::uint16_t DeviceRoute = 0;
    std::uint16_t CoreRoute = 0;
    std::uint32_t kept12 = 0;
    std::uint64_t offset = 0;  // sectors, all four
    std::uint64_t size = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataSize = 0;
    std::uint32_t errorBits = 0;  // 0x10 failed, 0x20 offline, 0x4000 failed and not present
};

// A parent or dedicated spare entry of a logical device (16 bytes in the record).
struct KX_DeviceReference {
    std::uint64_t ID = 0;
    std::uint16_t DeviceRoute = 0;
    std::uint16_t CoreRoute = 0;
    std::uint32_t kept12 = 0;
};

class KX_C_LogicalDevice {
  public:
    // record holds recordSize bytes, enough for its elements, parents and spares (KX_BuildConfig checks).
    KX_C_LogicalDevice(const unsigned char* record, const char* routePrefix, std::uint32_t groupNumber);
    virtual ~KX_C_LogicalDevice();
    KX_C_LogicalDevice(const KX_C_LogicalDevice&) = delete;
    KX_C_LogicalDevice& operator=(const KX_C_LogicalDevice&) = delete;

    // Entries in the element table: first count × second count (the table may hold empty slots when an
    // allocation failed). The product is taken in 64 bits, so it never wraps to a small count; 0 when it
    // is more than any record holds (KX_MAX_RECORD_ELEMENTS: the record walk skips such records).
    std::uint32_t KX_ElementCount() const {
        const std::uint64_t count = static_cast<std::uint64_t>(firstCount) * secondCount;
        return count > KX_MAX_RECORD_ELEMENTS ? 0 : static_cast<std::uint32_t>(count);
    }
    // "RAID5", "RAID10", ... from the class code and the two counts.
    const char* KX_RaidLevelName() const;

    std::uint64_t ID = 0;
    std::uint16_t DeviceRoute = 0;
    std::uint16_t CoreRoute = 0;
    char pathName[KX_DEVICE_PATH_NAME_SIZE] = {};
    std::uint32_t state = 0;
    std::uint32_t raidClass = 0;
    std::uint32_t taskType = 0;
    std::uint32_t taskState = 0;
    std::uint32_t kept56 = 0;
    std::uint64_t kept60 = 0;
    std::uint16_t kept68 = 0;
    std::uint16_t kept70 = 0;
    std::uint32_t kept72 = 0;
    std::uint16_t kept76 = 0;
    std::uint16_t kept78 = 0;
    std::uint32_t kept120 = 0;
    std::uint32_t kept132 = 0;
    std::uint32_t kept136 = 0;
    std::uint32_t kept156 = 0;
    std::uint64_t capacity = 0;  // sectors
    std::uint64_t protectStart = 0;
    std::uint64_t generation = 0;
    std::uint64_t copySourceId = 0;
    std::uint64_t copyDestinationId = 0;
    std::uint32_t totalElementCount = 0;  // as the driver reports it; may differ from KX_ElementCount()
    std::uint32_t firstCount = 0;         // spans
    std::uint32_t secondCount = 0;        // members per span
    std::uint32_t parentCount = 0;
    std::uint32_t protectSize = 0;
    std::uint32_t cacheFlags = 0;  // bit 31 read cache, bit 30 write cache
    std::uint32_t spareCount = 0;  // dedicated spares
    std::uint32_t recordSize = 0;
    std::uint32_t progress = 0;  // thousandths of a percent
    std::uint32_t attributes = 0;
    std::uint32_t distributedSpareCount = 0;
    std::uint32_t preferredElement = 0;
    std::uint32_t taskPriority = 0;
    std::uint32_t referenceCount = 0;
    std::uint32_t groupNumber = 0;
    // The three tables are null when their count is 0 or their allocation failed; a slot is null when its
    // object could not be allocated. Readers check both.
    KX_C_LogicalElement** elements = nullptr;  // KX_ElementCount() slots, span by span
    KX_DeviceReference** parents = nullptr;    // parentCount slots
    KX_DeviceReference** spares = nullptr;     // spareCount slots
    char deviceName[33] = {};
};

class KX_C_ControllerDevice {
  public:
    explicit KX_C_ControllerDevice(const unsigned char* record);  // 128 bytes
    virtual ~KX_C_ControllerDevice() = default;
    KX_C_ControllerDevice(const KX_C_ControllerDevice&) = delete;
    KX_C_ControllerDevice& operator=(const KX_C_ControllerDevice&) = delete;

    std::uint64_t ID = 0;  // the record's u64 at offset 4
    std::uint16_t DeviceRoute = 0;
    std::uint16_t CoreRoute = 0;
    std::uint32_t kept16 = 0;
    char name[17] = {};
    char biosBuild[33] = {};
    std::uint64_t maxArraySize = 0;
    std::uint64_t serialNumber = 0;
    std::uint32_t numberOfPorts = 0;
    std::uint16_t pciVendorId = 0;
    std::uint16_t pciDeviceId = 0;
    std::uint16_t pciSubVendorId = 0;
    std::uint16_t pciSubDeviceId = 0;
    std::uint32_t controllerNumber = 0;
    std::uint64_t sasAddress = 0;
};

class KX_C_SEPDevice {
  public:
    KX_C_SEPDevice(const unsigned char* record, const char* routePrefix);  // 64 bytes
    virtual ~KX_C_SEPDevice() = default;
    KX_C_SEPDevice(const KX_C_SEPDevice&) = delete;
    KX_C_SEPDevice& operator=(const KX_C_SEPDevice&) = delete;

    std::uint64_t ID = 0;
    std::uint16_t DeviceRoute = 0;
    std::uint16_t CoreRoute = 0;
    char pathName[KX_DEVICE_PATH_NAME_SIZE] = {};
    std::uint32_t kept16 = 0;
    char vendor[9] = {};
    char product[17] = {};
    char revision[5] = {};
    char serialNumber[9] = {};
};

// The RAID level name for a class code and the first (spans) and second (members per span) counts:
// "RAID6", "RAID60", "RAID5", "RAID50", "RAID1", "RAID1N", "RAID0", "RAID10", "RAID10N", "VOLUME", "LEGACY",
// "RAIDABLE", "PROMISE", or "UNKNOWN" when no rule matches.
const char* KX_RaidLevelName(std::uint32_t raidClass, std::uint32_t firstCount, std::uint32_t secondCount);
