// The names the configuration text writes for the driver's codes.
#pragma once

#include <cstdint>

const char* physicalDeviceTypeName(std::uint32_t type);    // "Disk", "Core", "Legacy", "Promise", "Unknown"
const char* physicalDeviceStateName(std::uint32_t state);  // "Online", "Offline", "SMART_error", ...
const char* logicalDeviceStateName(std::uint32_t state);   // "NORMAL", "CRITICAL", ... "UNKNOWN"
const char* cacheModeName(std::uint32_t cacheFlags);       // "RW", "R", "W", "NC"
const char* taskTypeName(std::uint32_t taskType);          // "NOT_ACTIVE", "TRANSFORM", ... "UNKNOWN"
const char* taskStateName(std::uint32_t taskState);        // "NOT_ACTIVE", "STARTED", ... "UNKNOWN"
const char* elementErrorName(std::uint32_t errorBits);     // "NoError", "Fail", "Offline", ...
