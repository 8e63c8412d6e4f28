/*
 * Maps the driver's numeric codes to the fixed words of the configuration text. Most go through
 * lookup() over small code tables, each with its own default. Cache mode and element error names
 * are derived from bit tests instead.
 */
#include "config/config_text_names.h"

namespace {

struct CodeName {
    std::uint32_t code;
    const char* name;
};

template <std::size_t N>
const char* lookup(const CodeName (&table)[N], std::uint32_t code, const char* otherwise) {
    for (const CodeName& entry : table) {
        if (entry.code == code) return entry.name;
    }
    return otherwise;
}

constexpr CodeName kPhysicalTypes[] = {{4608, "Disk"}, {4609, "Core"}, {4611, "Legacy"}, {4612, "Promise"}};
constexpr CodeName kPhysicalStates[] = {
    {0x3000, "Online"}, {0x3001, "Offline"}, {0x3002, "SMART_error"}, {0x3004, "Locked"}};
constexpr CodeName kLogicalStates[] = {
    {512, "NORMAL"}, {513, "CRITICAL"}, {514, "OFFLINE"}, {515, "OUTDATE"}, {516, "LOCKED"}};
constexpr CodeName kTaskTypes[] = {{0, "NOT_ACTIVE"},       {21332, "TRANSFORM"},    {21333, "CREATE"},
                                   {21334, "CHECK"},        {21335, "COPY"},         {21336, "RESTORE"},
                                   {21337, "CHECK_BITMAP"}, {21338, "FLUSH_BITMAP"}, {21339, "ZERO"},
                                   {21340, "SECURE_ERASE"}};
// Both 0 and 41385 are written as NOT_ACTIVE.
constexpr CodeName kTaskStates[] = {{0, "NOT_ACTIVE"},  {41385, "NOT_ACTIVE"}, {41377, "STARTED"},
                                    {41378, "PAUSED"},  {41379, "SHUTDOWN"},   {41380, "FAILED"},
                                    {41381, "STOPPED"}, {41382, "COMPLETED"},  {41383, "NOT_COMPLETED"},
                                    {41384, "REMOVED"}};

constexpr std::uint32_t kReadCache = 0x80000000u;
constexpr std::uint32_t kWriteCache = 0x40000000u;
constexpr std::uint32_t kFailed = 0x10;
constexpr std::uint32_t kOffline = 0x20;
constexpr std::uint32_t kFailedNotPresent = 0x4000;

}  // namespace

const char* physicalDeviceTypeName(std::uint32_t type) {
    return lookup(kPhysicalTypes, type, "Unknown");
}

const char* physicalDeviceStateName(std::uint32_t state) {
    return lookup(kPhysicalStates, state, "Unknown");
}

const char* logicalDeviceStateName(std::uint32_t state) {
    return lookup(kLogicalStates, state, "UNKNOWN");
}

const char* cacheModeName(std::uint32_t cacheFlags) {
    const bool read = (cacheFlags & kReadCache) != 0;
    const bool write = (cacheFlags & kWriteCache) != 0;
    // Bit 31 marks read caching and bit 30 write caching; with neither set the name is NC.
    if (read && write) return "RW";
    if (read) return "R";
    if (write) return "W";
    return "NC";
}

const char* taskTypeName(std::uint32_t taskType) {
    return lookup(kTaskTypes, taskType, "UNKNOWN");
}

const char* taskStateName(std::uint32_t taskState) {
    return lookup(kTaskStates, taskState, "UNKNOWN");
}

const char* elementErrorName(std::uint32_t errorBits) {
    // has() needs every bit of its argument set, not just one of them.
    auto has = [errorBits](std::uint32_t bits) { return (errorBits & bits) == bits; };
    // Combined states are tested before single ones, e.g. 0x30 gives Fail_Offline. 0x4010 gives
    // Fail, since Fail is tested before Fail(NP).
    if (has(kFailed | kOffline)) return "Fail_Offline";
    if (has(kFailedNotPresent | kOffline)) return "Fail(NP)_Offline";
    if (has(kFailed)) return "Fail";
    if (has(kOffline)) return "Offline";
    if (has(kFailedNotPresent)) return "Fail(NP)";
    return "NoError";
}
