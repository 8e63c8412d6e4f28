// The published structures of the Windows storage device controls that the OS device mapping exchanges,
// as named byte offsets in their 64-bit layouts, with the control codes. Both device backends carry these
// blocks as plain bytes (DeviceIoControl on Windows, the device socket elsewhere), so the code that builds
// and reads them uses the little-endian helpers (channel/le_bytes.h), never a struct cast over a buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace storage {

// CTL_CODE(device type, function, method, access) = type << 16 | access << 14 | function << 2 | method.
inline constexpr std::uint32_t kIoctlScsiPassThrough = 0x0004D004;       // (4, 0x401, buffered, read|write)
inline constexpr std::uint32_t kIoctlScsiGetInquiryData = 0x0004100C;    // (4, 0x403, buffered, any)
inline constexpr std::uint32_t kIoctlScsiGetAddress = 0x00041018;        // (4, 0x406, buffered, any)
inline constexpr std::uint32_t kIoctlVolumeGetDiskExtents = 0x00560000;  // ('V', 0, buffered, any)

// SCSI_ADAPTER_BUS_INFO: u8 NumberOfBuses, then SCSI_BUS_DATA[NumberOfBuses] aligned to 4.
inline constexpr std::size_t kBusInfoNumberOfBuses = 0;
inline constexpr std::size_t kBusInfoBusData = 4;
// SCSI_BUS_DATA, 8 bytes.
inline constexpr std::size_t kBusDataSize = 8;
inline constexpr std::size_t kBusDataNumberOfLogicalUnits = 0;
inline constexpr std::size_t kBusDataInitiatorBusId = 1;
inline constexpr std::size_t kBusDataInquiryDataOffset = 4;  // u32, from the start of the reply; 0 = none

// SCSI_INQUIRY_DATA: a 12-byte head and InquiryDataLength bytes of standard inquiry data.
inline constexpr std::size_t kInquiryPathId = 0;
inline constexpr std::size_t kInquiryTargetId = 1;
inline constexpr std::size_t kInquiryLun = 2;
inline constexpr std::size_t kInquiryDeviceClaimed = 3;
inline constexpr std::size_t kInquiryDataLength = 4;  // u32
inline constexpr std::size_t kInquiryNextOffset = 8;  // u32, from the start of the reply; 0 = last
inline constexpr std::size_t kInquiryData = 12;

// SCSI_ADDRESS, 8 bytes.
inline constexpr std::size_t kAddressSize = 8;
inline constexpr std::size_t kAddressLength = 0;  // u32
inline constexpr std::size_t kAddressPortNumber = 4;
inline constexpr std::size_t kAddressPathId = 5;
inline constexpr std::size_t kAddressTargetId = 6;
inline constexpr std::size_t kAddressLun = 7;

// SCSI_PASS_THROUGH, 56 bytes on 64-bit Windows (DataBufferOffset is a ULONG_PTR).
inline constexpr std::size_t kPassThroughSize = 56;
inline constexpr std::size_t kPassLength = 0;  // u16
inline constexpr std::size_t kPassScsiStatus = 2;
inline constexpr std::size_t kPassPathId = 3;
inline constexpr std::size_t kPassTargetId = 4;
inline constexpr std::size_t kPassLun = 5;
inline constexpr std::size_t kPassCdbLength = 6;
inline constexpr std::size_t kPassSenseInfoLength = 7;
inline constexpr std::size_t kPassDataIn = 8;
inline constexpr std::size_t kPassDataTransferLength = 12;  // u32
inline constexpr std::size_t kPassTimeOutValue = 16;        // u32, seconds
inline constexpr std::size_t kPassDataBufferOffset = 24;    // u64
inline constexpr std::size_t kPassSenseInfoOffset = 32;     // u32
inline constexpr std::size_t kPassCdb = 36;                 // 16 bytes
inline constexpr std::uint8_t kScsiIoctlDataIn = 1;

// VOLUME_DISK_EXTENTS: u32 NumberOfDiskExtents, then DISK_EXTENT[] aligned to 8.
inline constexpr std::size_t kExtentsCount = 0;
inline constexpr std::size_t kExtentsFirst = 8;
// DISK_EXTENT, 24 bytes.
inline constexpr std::size_t kExtentSize = 24;
inline constexpr std::size_t kExtentDiskNumber = 0;      // u32
inline constexpr std::size_t kExtentStartingOffset = 8;  // i64
inline constexpr std::size_t kExtentLength = 16;         // i64

}  // namespace storage
