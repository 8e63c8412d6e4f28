// Reading the device references inside request payloads and the statuses a driver answers when they do
// not fit. A logical device entry is {id u64, device u16, route u16, 4 bytes}; a disk entry is {id u64,
// the disk's two address words, 4 bytes}. The simulated driver finds devices by id, as the driver does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/model.h"

namespace sim {

namespace status {
inline constexpr std::uint32_t kFailure = 3;
inline constexpr std::uint32_t kInvalidParameter = 7;
inline constexpr std::uint32_t kLogicalDeviceNotFound = 10;
inline constexpr std::uint32_t kPhysicalDeviceNotFound = 11;
inline constexpr std::uint32_t kDeviceBusy = 40;
inline constexpr std::uint32_t kDeviceCritical = 41;
inline constexpr std::uint32_t kDeviceOffline = 42;
inline constexpr std::uint32_t kNotSupported = 43;
inline constexpr std::uint32_t kDuplicateDevices = 44;
inline constexpr std::uint32_t kNoResource = 46;
inline constexpr std::uint32_t kInvalidDeviceList = 63;
inline constexpr std::uint32_t kSmartError = 75;
inline constexpr std::uint32_t kLogicalDeviceInUse = 77;
}  // namespace status

inline constexpr std::size_t kEntrySize = 16;

// Whether count entries starting at `at` lie inside the block (count 0 never fits: lists are not empty).
bool entriesFit(const std::vector<std::uint8_t>& block, std::size_t at, std::uint32_t count);

// The logical device whose id is at `at`, or null.
LogicalDevice* logicalDeviceAt(Model& model, const std::vector<std::uint8_t>& block, std::size_t at);

// The reported disk (present, not the group's own device) whose id is at `at`, or null.
Disk* diskAt(Model& model, const std::vector<std::uint8_t>& block, std::size_t at);

// Whether the array carries metadata another implementation wrote (LEGACY, PROMISE).
bool isForeignMetadata(const LogicalDevice& device);

// Whether the disk backs a member that has not failed of any logical device other than a legacy or
// foreign one.
bool hasHealthyMember(const Model& model, std::uint64_t diskId);

// Whether the disk backs a member of this logical device.
bool isMemberOf(const LogicalDevice& device, std::uint64_t diskId);

// Whether the level keeps redundant data.
bool isRedundantLevel(const LogicalDevice& device);

}  // namespace sim
