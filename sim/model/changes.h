// How the simulated driver makes its changes known: the generation, which every configuration change
// advances, and the event log, with the messages the driver posts on its own.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "model/model.h"

namespace sim {

// Event message ids the simulated driver posts on its own.
namespace message {
inline constexpr std::uint32_t kDriveFailed = 1013;
inline constexpr std::uint32_t kArrayCritical = 1015;
inline constexpr std::uint32_t kArrayOffline = 1016;
inline constexpr std::uint32_t kRebuildCompleted = 1018;
inline constexpr std::uint32_t kTransformCompleted = 1021;
inline constexpr std::uint32_t kDriveInitialized = 1029;
inline constexpr std::uint32_t kCheckCompleted = 1024;
inline constexpr std::uint32_t kCreateCompleted = 1027;
inline constexpr std::uint32_t kDeviceConnected = 1042;
inline constexpr std::uint32_t kDeviceDisconnected = 1043;
inline constexpr std::uint32_t kCopyCompleted = 1054;
inline constexpr std::uint32_t kSmartThresholdExceeded = 1061;
inline constexpr std::uint32_t kGlobalSpareAssigned = 1132;
inline constexpr std::uint32_t kGlobalSpareRemoved = 1133;
inline constexpr std::uint32_t kRebuildInitiated = 1139;
inline constexpr std::uint32_t kDedicatedSpareAssigned = 1154;
inline constexpr std::uint32_t kDedicatedSpareRemoved = 1155;
inline constexpr std::uint32_t kSecureEraseCompleted = 1168;
inline constexpr std::uint32_t kUnknownDeviceInserted = 1171;
}  // namespace message

void advanceGeneration(Model& model);

// Appends an event with the next sequence number, stamped with the clock; does not touch the generation.
void postEvent(Model& model, std::uint32_t messageId, std::initializer_list<std::uint32_t> parameters);
void postEvent(Model& model, std::uint32_t messageId, const std::uint32_t (&parameters)[8]);

}  // namespace sim
