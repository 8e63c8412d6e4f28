// Field offsets of the binary configuration records, in bytes from the start of each record or entry; all
// numbers little-endian, text fields fixed-width and not necessarily terminated. Fields the tool does not
// interpret have no name; those it keeps without interpreting are named after their offset.
#pragma once

#include <cstdint>

#include "config/device_classes.h"

// Physical device record (tag 9660): 256 bytes, or 128 in the previous layout, which ends before the
// firmware revision.
namespace physical_record {
inline constexpr std::uint32_t kTag = 0;
inline constexpr std::uint32_t kId = 4;            // u64
inline constexpr std::uint32_t kDeviceRoute = 12;  // u16
inline constexpr std::uint32_t kCoreRoute = 14;    // u16
inline constexpr std::uint32_t kKept16 = 16;
inline constexpr std::uint32_t kKept24 = 24;
inline constexpr std::uint32_t kCapacity = 28;  // u64, sectors
inline constexpr std::uint32_t kType = 36;
inline constexpr std::uint32_t kState = 44;
inline constexpr std::uint32_t kSpareFlag = 48;
inline constexpr std::uint32_t kFeatureBits = 84;
inline constexpr std::uint32_t kPortType = 88;
inline constexpr std::uint32_t kFirmwareRevision = 128;
inline constexpr std::uint32_t kFirmwareRevisionSize = 8;
// The identity string: model, serial number, then the controller and channel numbers as one decimal
// digit each.
inline constexpr std::uint32_t kIdentity = 136;
inline constexpr std::uint32_t kIdentitySize = 64;
inline constexpr std::uint32_t kModel = kIdentity;
inline constexpr std::uint32_t kModelSize = 40;
inline constexpr std::uint32_t kSerialNumber = kIdentity + 40;
inline constexpr std::uint32_t kSerialNumberSize = 20;
inline constexpr std::uint32_t kControllerDigit = kIdentity + 60;
inline constexpr std::uint32_t kChannelDigit = kIdentity + 61;
inline constexpr std::uint32_t kLargestFreeSpace = 200;  // u64, sectors
inline constexpr std::uint32_t kTotalFreeSpace = 208;    // u64, sectors
inline constexpr std::uint32_t kVendorId = 216;
inline constexpr std::uint32_t kVendorIdSize = 8;

static_assert(kSerialNumber + kSerialNumberSize == kControllerDigit, "the digits follow the serial number");
static_assert(kIdentity + kIdentitySize == kLargestFreeSpace, "the free space follows the identity");
static_assert(kPortType + 4 + 36 == KX_PREVIOUS_PHYSICAL_RECORD_SIZE, "the previous layout ends at 127");
static_assert(kFirmwareRevision == KX_PREVIOUS_PHYSICAL_RECORD_SIZE, "the current layout's additions");
static_assert(kVendorId + kVendorIdSize + 32 == KX_PHYSICAL_RECORD_SIZE, "32 bytes end the record");
}  // namespace physical_record

// Logical device record (tag 9661): a 512-byte fixed part, then the element entries, the parent entries
// and the dedicated spare entries.
namespace logical_record {
inline constexpr std::uint32_t kTag = 0;
inline constexpr std::uint32_t kState = 8;
inline constexpr std::uint32_t kRaidClass = 12;
inline constexpr std::uint32_t kTaskType = 16;
inline constexpr std::uint32_t kTaskState = 24;
inline constexpr std::uint32_t kId = 44;           // u64
inline constexpr std::uint32_t kDeviceRoute = 52;  // u16
inline constexpr std::uint32_t kCoreRoute = 54;    // u16
inline constexpr std::uint32_t kKept56 = 56;
inline constexpr std::uint32_t kKept60 = 60;  // u64
inline constexpr std::uint32_t kKept68 = 68;  // u16
inline constexpr std::uint32_t kKept70 = 70;  // u16
inline constexpr std::uint32_t kKept72 = 72;
inline constexpr std::uint32_t kKept76 = 76;        // u16
inline constexpr std::uint32_t kKept78 = 78;        // u16
inline constexpr std::uint32_t kCapacity = 80;      // u64, sectors
inline constexpr std::uint32_t kProtectStart = 88;  // u64
inline constexpr std::uint32_t kGeneration = 96;    // u64
inline constexpr std::uint32_t kTotalElementCount = 104;
inline constexpr std::uint32_t kFirstCount = 108;   // spans
inline constexpr std::uint32_t kSecondCount = 112;  // members per span
inline constexpr std::uint32_t kParentCount = 116;
inline constexpr std::uint32_t kKept120 = 120;
inline constexpr std::uint32_t kProtectSize = 124;
inline constexpr std::uint32_t kCacheFlags = 128;
inline constexpr std::uint32_t kKept132 = 132;
inline constexpr std::uint32_t kKept136 = 136;
inline constexpr std::uint32_t kSpareCount = 140;  // dedicated spares
inline constexpr std::uint32_t kRecordSize = 144;
inline constexpr std::uint32_t kProgress = 148;
inline constexpr std::uint32_t kAttributes = 152;
inline constexpr std::uint32_t kKept156 = 156;
inline constexpr std::uint32_t kDistributedSpareCount = 160;
inline constexpr std::uint32_t kPreferredElement = 164;
inline constexpr std::uint32_t kTaskPriority = 168;
inline constexpr std::uint32_t kDeviceName = 176;
inline constexpr std::uint32_t kDeviceNameSize = 32;
inline constexpr std::uint32_t kReferenceCount = 208;
inline constexpr std::uint32_t kCopySourceId = 212;       // u64
inline constexpr std::uint32_t kCopyDestinationId = 220;  // u64

static_assert(kDeviceName + kDeviceNameSize == kReferenceCount, "the reference count follows the name");
static_assert(kCopyDestinationId + 8 + 284 == KX_LOGICAL_HEADER_SIZE, "284 bytes end the fixed part");
}  // namespace logical_record

// Element entry of a logical device record (64 bytes): the member disk's reference, then its extent.
namespace element_entry {
inline constexpr std::uint32_t kId = 0;           // u64
inline constexpr std::uint32_t kDeviceRoute = 8;  // u16
inline constexpr std::uint32_t kCoreRoute = 10;   // u16
inline constexpr std::uint32_t kKept12 = 12;
inline constexpr std::uint32_t kOffset = 16;      // u64, sectors
inline constexpr std::uint32_t kSize = 24;        // u64, sectors
inline constexpr std::uint32_t kDataOffset = 32;  // u64, sectors
inline constexpr std::uint32_t kDataSize = 40;    // u64, sectors
inline constexpr std::uint32_t kErrorBits = 48;

static_assert(kErrorBits + 4 + 12 == KX_ELEMENT_ENTRY_SIZE, "12 bytes end the entry");
}  // namespace element_entry

// Parent and dedicated spare entry of a logical device record (16 bytes).
namespace reference_entry {
inline constexpr std::uint32_t kId = 0;           // u64
inline constexpr std::uint32_t kDeviceRoute = 8;  // u16
inline constexpr std::uint32_t kCoreRoute = 10;   // u16
inline constexpr std::uint32_t kKept12 = 12;

static_assert(kKept12 + 4 == KX_REFERENCE_ENTRY_SIZE, "the kept word ends the entry");
}  // namespace reference_entry

// Controller record (tag 9662, 128 bytes).
namespace controller_record {
inline constexpr std::uint32_t kTag = 0;
inline constexpr std::uint32_t kId = 4;            // u64, kept
inline constexpr std::uint32_t kDeviceRoute = 12;  // u16
inline constexpr std::uint32_t kCoreRoute = 14;    // u16
inline constexpr std::uint32_t kKept16 = 16;
inline constexpr std::uint32_t kName = 36;
inline constexpr std::uint32_t kNameSize = 16;
inline constexpr std::uint32_t kBiosBuild = 56;
inline constexpr std::uint32_t kBiosBuildSize = 32;
inline constexpr std::uint32_t kMaxArraySize = 88;  // u64
inline constexpr std::uint32_t kSerialNumber = 96;  // u64
inline constexpr std::uint32_t kNumberOfPorts = 104;
inline constexpr std::uint32_t kPciVendorId = 108;  // u16
inline constexpr std::uint32_t kPciDeviceId = 110;  // u16
inline constexpr std::uint32_t kControllerNumber = 112;
inline constexpr std::uint32_t kPciSubVendorId = 116;  // u16
inline constexpr std::uint32_t kPciSubDeviceId = 118;  // u16
inline constexpr std::uint32_t kSasAddress = 120;      // u64

static_assert(kBiosBuild + kBiosBuildSize == kMaxArraySize, "the sizes follow the BIOS build");
static_assert(kSasAddress + 8 == KX_CONTROLLER_RECORD_SIZE, "the SAS address ends the record");
}  // namespace controller_record

// SEP record (tag 9663, 64 bytes): the enclosure processor's SCSI identity.
namespace sep_record {
inline constexpr std::uint32_t kTag = 0;
inline constexpr std::uint32_t kId = 4;            // u64
inline constexpr std::uint32_t kDeviceRoute = 12;  // u16
inline constexpr std::uint32_t kCoreRoute = 14;    // u16
inline constexpr std::uint32_t kKept16 = 16;
inline constexpr std::uint32_t kVendor = 20;
inline constexpr std::uint32_t kVendorSize = 8;
inline constexpr std::uint32_t kProduct = 28;
inline constexpr std::uint32_t kProductSize = 16;
inline constexpr std::uint32_t kRevision = 44;
inline constexpr std::uint32_t kRevisionSize = 4;
inline constexpr std::uint32_t kSerialNumber = 48;
inline constexpr std::uint32_t kSerialNumberSize = 8;

static_assert(kVendor + kVendorSize == kProduct && kProduct + kProductSize == kRevision &&
                  kRevision + kRevisionSize == kSerialNumber,
              "the identity fields follow each other");
static_assert(kSerialNumber + kSerialNumberSize + 8 == KX_SEP_RECORD_SIZE, "8 bytes end the record");
}  // namespace sep_record
