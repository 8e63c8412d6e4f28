// The published Windows storage structures the simulated host answers with, as byte offsets of their
// 64-bit layouts, and the device control codes (CTL_CODE(type, function, method, access)).
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim::storage {

inline constexpr std::uint32_t kScsiPassThrough = (0x4u << 16) | (0x3u << 14) | (0x401u << 2);
inline constexpr std::uint32_t kScsiGetInquiryData = (0x4u << 16) | (0x403u << 2);
inline constexpr std::uint32_t kScsiGetAddress = (0x4u << 16) | (0x406u << 2);
inline constexpr std::uint32_t kVolumeGetDiskExtents = 0x56u << 16;

inline constexpr std::uint32_t kErrorMoreData = 234;

// SCSI_ADAPTER_BUS_INFO {UCHAR NumberOfBuses; SCSI_BUS_DATA BusData[]} with
// SCSI_BUS_DATA {UCHAR NumberOfLogicalUnits; UCHAR InitiatorBusId; ULONG InquiryDataOffset}.
inline constexpr std::size_t kAdapterBuses = 0;
inline constexpr std::size_t kAdapterBusData = 4;
inline constexpr std::size_t kBusUnits = 0;
inline constexpr std::size_t kBusInitiator = 1;
inline constexpr std::size_t kBusFirstInquiry = 4;
inline constexpr std::size_t kBusDataSize = 8;

// SCSI_INQUIRY_DATA {UCHAR PathId, TargetId, Lun; BOOLEAN DeviceClaimed; ULONG InquiryDataLength;
// ULONG NextInquiryDataOffset; UCHAR InquiryData[]}.
inline constexpr std::size_t kInqPathId = 0;
inline constexpr std::size_t kInqTargetId = 1;
inline constexpr std::size_t kInqLun = 2;
inline constexpr std::size_t kInqClaimed = 3;
inline constexpr std::size_t kInqLength = 4;
inline constexpr std::size_t kInqNext = 8;
inline constexpr std::size_t kInqData = 12;
inline constexpr std::size_t kStandardInquirySize = 36;

// SCSI_ADDRESS {ULONG Length; UCHAR PortNumber, PathId, TargetId, Lun}.
inline constexpr std::size_t kAddrLength = 0;
inline constexpr std::size_t kAddrPort = 4;
inline constexpr std::size_t kAddrPath = 5;
inline constexpr std::size_t kAddrTarget = 6;
inline constexpr std::size_t kAddrLun = 7;
inline constexpr std::size_t kAddrSize = 8;

// SCSI_PASS_THROUGH (56 bytes on 64-bit Windows; DataBufferOffset is a ULONG_PTR at 24).
inline constexpr std::size_t kSptLength = 0;
inline constexpr std::size_t kSptScsiStatus = 2;
inline constexpr std::size_t kSptCdbLength = 6;
inline constexpr std::size_t kSptDataIn = 8;
inline constexpr std::size_t kSptTransferLength = 12;
inline constexpr std::size_t kSptBufferOffset = 24;
inline constexpr std::size_t kSptCdb = 36;
inline constexpr std::size_t kSptSize = 56;

// VOLUME_DISK_EXTENTS {DWORD NumberOfDiskExtents; DISK_EXTENT Extents[]} with
// DISK_EXTENT {DWORD DiskNumber; LARGE_INTEGER StartingOffset; LARGE_INTEGER ExtentLength} (24 bytes, at 8).
inline constexpr std::size_t kExtCount = 0;
inline constexpr std::size_t kExtFirst = 8;
inline constexpr std::size_t kExtSize = 24;
inline constexpr std::size_t kExtDisk = 0;
inline constexpr std::size_t kExtStart = 8;
inline constexpr std::size_t kExtLength = 16;

}  // namespace sim::storage
