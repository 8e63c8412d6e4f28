// Building a new logical device from disks, as the driver does for the create and create-information
// requests: which disks it refuses and with which status, how large the array can be on the members'
// free space, and the new device itself (carved extents, route, id, background initialisation, generation).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

namespace sim {

// Creation option bits of the request.
inline constexpr std::uint32_t kCreateScanArray = 0x400;
inline constexpr std::uint32_t kCreateNoSync = 0x1000;
inline constexpr std::uint32_t kCreateLeaveData = 0x4000;
inline constexpr std::uint32_t kCreateCopyDestination = 0x8000;
inline constexpr std::uint32_t kCreateZero = 0x10000;

// Sectors of 512 bytes in one size unit (MiB) of the requests.
inline constexpr std::uint64_t kSectorsPerMiB = 2048;

struct CreatePlan {
    std::uint32_t type = 0;  // class code: 7157, 7158, 7159, 7162 or 7163
    std::uint32_t legs = 0;
    std::uint32_t width = 0;
    std::vector<std::uint64_t> members;  // disk ids, legs x width of them, span by span
    std::vector<std::uint64_t> spares;   // dedicated spare disk ids
    std::uint64_t size = 0;              // MiB
    std::uint64_t id = 0;                // preferred id; 0 or taken: the driver picks one
    std::uint32_t cacheFlags = 0;
    std::uint32_t options = 0;
    std::uint32_t priority = 0;
    std::string name;
};

// 1 when the layout and every disk can take part, else the status a driver refuses with: 7 for a layout
// the type cannot have, 11 for a disk that is not there, 44 for a disk named twice, 74 for a device that is
// not a plain disk, 42 offline, 75 SMART error, 50 reserved (a spare, or locked), 40 busy (whole-disk array
// on it, or RAIDAble asked of a disk that holds elements).
std::uint32_t checkCreatePlan(const Model& model, const CreatePlan& plan);

// The largest size (MiB) an array of the plan's layout can have on its members' largest free extents.
std::uint64_t largestCreateSize(const Model& model, const CreatePlan& plan);

// checkCreatePlan, then whether the plan fits: 7 for a size of 0, 45 when the size does not fit the
// members' free space, 47 when a dedicated spare is smaller than one member's share.
std::uint32_t fitCreatePlan(const Model& model, const CreatePlan& plan);

// The device a fitted plan gives, its members' shares carved first-fit from their free extents; route, id
// and task are left for the caller.
LogicalDevice carveDevice(const Model& model, const CreatePlan& plan);

// An id no logical device of the model has.
std::uint64_t unusedLogicalDeviceId(const Model& model);

// Checks the plan, then builds the device: 7 for a size of 0, 45 when the size does not fit the members'
// free space, 47 when a dedicated spare is smaller than one member's share. On success (1) the device is
// appended with its route and id in *created, its background initialisation started unless the options
// say otherwise, and the generation advanced.
std::uint32_t createLogicalDevice(Model& model, const CreatePlan& plan, const LogicalDevice** created);

}  // namespace sim
