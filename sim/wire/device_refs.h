// Reading the device references inside request payloads and the statuses a driver answers when they do
// not fit. A logical device entry is {id u64, device u16, route u16, 4 bytes}; a disk entry is {id u64,
// the disk's two address words, 4 bytes}. The simulated driver finds devices by id, as the driver does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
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

// The ids of count disk entries from `at` into *ids; false, with nothing read, when they run past the
// block's end (no entries always fit).
bool diskIdsAt(const std::vector<std::uint8_t>& block, std::size_t at, std::uint32_t count,
               std::vector<std::uint64_t>* ids);

// An array by its routes: {core route, device route}. Every part of an array shares them.
using ArrayRoute = std::pair<std::uint16_t, std::uint16_t>;

// The arrays a list request names: the count at countAt, the entries from entriesAt. Returns 7 when the
// entries do not fit, 10 for an entry that names no reported array, the first refusal of refuse (when
// given; 1 accepts), else 1 with the arrays' routes in *routes.
std::uint32_t listedArrays(Model& model, const std::vector<std::uint8_t>& block, std::size_t countAt,
                           std::size_t entriesAt, std::uint32_t (*refuse)(const LogicalDevice&),
                           std::set<ArrayRoute>* routes);

// Whether the device is a part of one of the arrays.
bool onRoutes(const std::set<ArrayRoute>& routes, const LogicalDevice& device);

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
