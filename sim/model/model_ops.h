// Operations on the model: look-ups, free space, the generation, the event log, disk faults and the
// clock that drives background tasks. Each operation that changes the configuration advances the
// generation itself; the caller never has to.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/model.h"

namespace sim {

// Event message ids the simulated driver posts on its own.
namespace message {
inline constexpr std::uint32_t kDriveFailed = 1013;
inline constexpr std::uint32_t kArrayCritical = 1015;
inline constexpr std::uint32_t kArrayOffline = 1016;
inline constexpr std::uint32_t kRebuildCompleted = 1018;
inline constexpr std::uint32_t kTransformCompleted = 1021;
inline constexpr std::uint32_t kCheckCompleted = 1024;
inline constexpr std::uint32_t kCreateCompleted = 1027;
inline constexpr std::uint32_t kDeviceConnected = 1042;
inline constexpr std::uint32_t kDeviceDisconnected = 1043;
inline constexpr std::uint32_t kCopyCompleted = 1054;
inline constexpr std::uint32_t kSmartThresholdExceeded = 1061;
inline constexpr std::uint32_t kRebuildInitiated = 1139;
inline constexpr std::uint32_t kSecureEraseCompleted = 1168;
}  // namespace message

struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

Disk* findDiskById(Model& model, std::uint64_t id);
const Disk* findDiskById(const Model& model, std::uint64_t id);
// The first disk (of any kind, present or not) with this device route.
Disk* findDiskByRoute(Model& model, std::uint16_t deviceRoute);
const LogicalDevice* findLogicalDeviceById(const Model& model, std::uint64_t id);

// The unused stretches of a disk: its capacity less the elements of every logical device on it.
std::vector<Extent> freeExtents(const Model& model, const Disk& disk);
std::uint64_t largestFree(const Model& model, const Disk& disk);
std::uint64_t totalFree(const Model& model, const Disk& disk);

void advanceGeneration(Model& model);

// Appends an event with the next sequence number; does not touch the generation.
void postEvent(Model& model, std::uint32_t messageId, std::initializer_list<std::uint32_t> parameters);
void postEvent(Model& model, std::uint32_t messageId, const std::uint32_t (&parameters)[8]);

// Disk faults by device route. On failure they return false and say why in *error.
//   fail:        the disk goes offline, its elements fail; redundant arrays go critical and start a
//                rebuild onto a dedicated or global spare when one has room.
//   remove:      the disk is no longer reported; its elements fail as not present.
//   insert:      a removed disk is reported again and online; its elements stay failed until rebuilt.
//   smart-error: the disk's state becomes SMART error.
bool failDisk(Model& model, std::uint16_t deviceRoute, std::string* error);
bool removeDisk(Model& model, std::uint16_t deviceRoute, std::string* error);
bool insertDisk(Model& model, std::uint16_t deviceRoute, std::string* error);
bool smartErrorDisk(Model& model, std::uint16_t deviceRoute, std::string* error);

// Moves the model's clock forward by seconds: started tasks gain progress, and a task that reaches
// 100% completes (its array's state and elements are settled, an event is posted, the generation
// advances).
void advanceClock(Model& model, double seconds);

// Checks what the encoders and the operations rely on: known levels whose counts match the level,
// element counts equal to first count x second count, members and spares that name known disks,
// unique ids and routes. Returns false and says what is wrong in *error.
bool validateModel(const Model& model, std::string* error);

}  // namespace sim
