// The parsed manage command ("-M"), handed to every manage operation. One per run of the command; every
// field is zero unless its default says otherwise.
#pragma once

#include <cstdint>

struct ConfigSnapshot;
struct KX_GroupRecord;

inline constexpr int kManageMaxDisks = 64;
inline constexpr int kManageMaxArrays = 256;
inline constexpr int kManageMaxControllers = 8;
inline constexpr int kManageMaxSmartLogs = 6;
inline constexpr int kManageNameCapacity = 32;      // up to 31 characters and the terminator
inline constexpr int kFlashFileNameCapacity = 260;  // "-f"/"-fr" file name, the terminator included

inline constexpr std::uint32_t kCacheRead = 0x80000000u;       // bit 31: read cache
inline constexpr std::uint32_t kCacheWriteBack = 0x40000000u;  // bit 30: write-back cache

inline constexpr std::uint32_t kTaskPause = 0x6000;
inline constexpr std::uint32_t kTaskResume = 0x6001;
inline constexpr std::uint32_t kTaskRemove = 0x6002;

inline constexpr std::uint32_t kFlashForce = 0x1;       // "-ff": override version checking
inline constexpr std::uint32_t kFlashReadNoFile = 0x2;  // "-fr" without a file name

struct ManageRequest {
    const KX_GroupRecord* group = nullptr;     // the group the operation runs on
    const ConfigSnapshot* snapshot = nullptr;  // that group's configuration, read for this command
    std::int32_t command = 0;                  // the operation's id in the manage table; 0: none
    char name[kManageNameCapacity] = {};
    std::uint32_t cacheAttributes = kCacheRead | kCacheWriteBack;
    std::int32_t taskPriority = 1;  // internal scale 1..99
    bool verbose = false;
    bool scan = false;
    int diskCount = 0;
    int disks[kManageMaxDisks] = {};
    int arrayCount = 0;
    int arrays[kManageMaxArrays] = {};
    // The list is "*" (or "-qa"): every array that may be. One a safety rule or its state refuses is
    // reported and skipped without failing the command; an array the user named fails it.
    bool everyArray = false;
    int controllerCount = 0;
    int controllers[kManageMaxControllers] = {};
    std::uint32_t taskOperation = 0;
    int smartLogCount = 0;
    int smartLogs[kManageMaxSmartLogs] = {};
    bool smartPoll = false;
    std::int32_t number = 1;  // "-fn" flash image type and "-ev" event number share it
    std::uint32_t flashFlags = 0;
    std::uint64_t wwid = 0;
    std::int32_t language = 0;                        // 0..12
    char flashFileName[kFlashFileNameCapacity] = {};  // empty when none was given
};
