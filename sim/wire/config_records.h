// Encoders of the configuration reply (read code 4096) and its tagged records.
//
// The reply is 65,536 bytes: the status word at 0, the generation (u64) at 52, and from 512 the
// records back to back, ended by a zero tag word. Records that would not leave room for the ending
// tag are left out whole, as the driver does when its reply buffer is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/model.h"

namespace sim {

enum class Layout { Current, Previous };  // the previous configuration carries 128-byte disk records

inline constexpr std::size_t kConfigReplySize = 65536;
inline constexpr std::size_t kReplyStatusOffset = 0;
inline constexpr std::size_t kReplyGenerationOffset = 52;
inline constexpr std::size_t kRecordsOffset = 512;

inline constexpr std::uint32_t kTagPhysicalDevice = 9660;
inline constexpr std::uint32_t kTagLogicalDevice = 9661;
inline constexpr std::uint32_t kTagController = 9662;
inline constexpr std::uint32_t kTagSep = 9663;

inline constexpr std::size_t kControllerRecordSize = 128;
inline constexpr std::size_t kDiskRecordSize = 256;
inline constexpr std::size_t kPreviousDiskRecordSize = 128;
inline constexpr std::size_t kSepRecordSize = 64;
inline constexpr std::size_t kLogicalDeviceHeadSize = 512;
inline constexpr std::size_t kElementEntrySize = 64;
inline constexpr std::size_t kReferenceEntrySize = 16;

std::vector<std::uint8_t> encodeController(const Controller& controller);
// Free space comes from the model, hence the model argument.
std::vector<std::uint8_t> encodeDisk(const Model& model, const Disk& disk, Layout layout);
std::vector<std::uint8_t> encodeLogicalDevice(const Model& model, const LogicalDevice& device);
std::vector<std::uint8_t> encodeSep(const Sep& sep);

// The identity string of a disk: its own when set, else model (40), serial (20), the controller
// number and the channel number as one character each.
std::vector<std::uint8_t> diskIdentity(const Disk& disk);

// The whole reply: controllers, the present disks, logical devices, SEPs, in model order.
std::vector<std::uint8_t> encodeConfigReply(const Model& model, Layout layout);

}  // namespace sim
