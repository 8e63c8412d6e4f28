// The simulated driver's state: plain structures. The operations on them have a file each in this folder
// (lookups, free space, changes, array state, disk faults, the clock, validation, and the array requests).
//
// Every device carries the two route words the driver reports (core route, device route); a device's
// route name is //./Core1/Route<coreRoute>/Device<deviceRoute>. Capacities, offsets and sizes are
// counts of 512-byte sectors. The generation advances with every configuration change; writes stamped
// with another generation are refused.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/host_settings.h"

namespace sim {

enum class DiskKind { Disk, Core, Legacy, Foreign, Unknown };
enum class DiskState { Online, Offline, SmartError, Locked };
enum class ArrayState { Normal, Critical, Offline, OutOfDate, Locked };
enum class TaskKind {
    None,
    Transform,
    Create,
    Check,
    Copy,
    Rebuild,
    CheckBitmap,
    FlushBitmap,
    Zero,
    SecureErase
};
enum class TaskState { None, Started, Paused, Shutdown, Failed, Stopped, Completed, NotCompleted, Removed };

// Element error bits as the driver reports them.
inline constexpr std::uint32_t kElementFailed = 0x10;
inline constexpr std::uint32_t kElementOffline = 0x20;
inline constexpr std::uint32_t kElementNotPresent = 0x4000;

// Logical device attribute bits.
inline constexpr std::uint32_t kAttributeHidden = 0x200;
inline constexpr std::uint32_t kAttributeScan = 0x400;

// Cache flags of a logical device.
inline constexpr std::uint32_t kCacheRead = 0x80000000u;
inline constexpr std::uint32_t kCacheWrite = 0x40000000u;

// A firmware chunk the driver is collecting piece by piece (command 37), and the LSI image whose
// wrapper header announced its length.
struct FlashTransfer {
    std::uint32_t nextPiece = 1;  // the piece index expected next; 1: no chunk under way
    std::uint32_t chunkLength = 0;
    std::uint32_t target = 0;
    std::uint32_t crc = 0;
    std::vector<std::uint8_t> chunk;
    std::uint32_t lsiLength = 0;     // bytes of the announced LSI image
    std::uint32_t lsiRemaining = 0;  // bytes of its chunks still to come; 0: no LSI image under way
};

struct Controller {
    std::uint64_t keptId = 0;
    std::uint16_t deviceRoute = 0;
    std::uint16_t coreRoute = 0;
    std::string name;
    std::string biosBuild;
    std::uint64_t maxArraySize = 0;
    std::uint64_t serialNumber = 0;
    std::uint32_t ports = 0;
    std::uint16_t pciVendor = 0;
    std::uint16_t pciDevice = 0;
    std::uint16_t pciSubVendor = 0;
    std::uint16_t pciSubDevice = 0;
    std::uint32_t number = 0;
    std::uint64_t sasAddress = 0;
    std::vector<std::uint8_t> flash;  // the controller's flash contents, read back by the flash read
    FlashTransfer transfer;           // the chunk being received (not configuration: never saved)
};

struct DiskStatistics {
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    std::uint64_t sectorsRead = 0;
    std::uint64_t sectorsWritten = 0;
    std::uint64_t errors = 0;
};

struct Disk {
    std::uint64_t id = 0;
    std::uint16_t deviceRoute = 0;
    std::uint16_t coreRoute = 0;
    DiskKind kind = DiskKind::Disk;
    DiskState state = DiskState::Online;
    bool present = true;  // a removed disk stays in the model (its arrays still name it) but is not reported
    bool globalSpare = false;
    std::uint64_t capacity = 0;
    std::uint32_t features = 0;
    std::uint32_t portType = 0;
    std::uint32_t controllerNumber = 0;
    std::uint32_t channel = 0;
    std::string model;
    std::string serial;
    std::string firmware;
    std::string vendor;
    std::string identity;  // when set, the whole identity string (the group's build text for the Core device)
    std::map<std::uint32_t, std::vector<std::uint8_t>> smartPages;  // page number -> page bytes
    DiskStatistics statistics;
};

// The disk id of an element whose disk is gone: a broken member whose disk was replaced in its slot or
// given fresh metadata. Such an element keeps its size (what a rebuild needs) but claims no disk space.
inline constexpr std::uint64_t kNoDisk = 0;
// The device route the driver reports for such an element; no disk may have it.
inline constexpr std::uint16_t kNoDiskRoute = 0xFFFF;

struct Element {
    std::uint64_t diskId = kNoDisk;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataSize = 0;
    std::uint32_t errorBits = 0;
};

// A task's progress when it completes: 100% in thousandths of a percent.
inline constexpr double kFullProgress = 100000.0;

struct Task {
    TaskKind kind = TaskKind::None;
    TaskState state = TaskState::None;
    double progress = 0;              // thousandths of a percent, 0..100000
    std::uint32_t ratePerSecond = 0;  // progress gained per second of the clock while started
    std::uint64_t protectStart = 0;
    std::uint32_t protectSize = 0;
    bool unlinkWhenDone = false;  // a copy: unlink the two arrays when it completes (the copy's unlink flag)
};

struct LogicalDevice {
    std::uint64_t id = 0;
    std::uint16_t deviceRoute = 0;
    std::uint16_t coreRoute = 0;
    std::string level;  // "RAID5", "RAID1", "VOLUME", ... (level.h)
    std::uint32_t firstCount = 1;
    std::uint32_t secondCount = 1;
    std::uint64_t capacity = 0;
    ArrayState state = ArrayState::Normal;
    std::uint32_t cacheFlags = kCacheRead | kCacheWrite;
    std::uint32_t attributes = 0;
    std::string name;
    std::uint32_t referenceCount = 0;
    std::uint32_t taskPriority = 0;
    std::uint32_t preferredElement = 0;
    std::uint32_t distributedSpares = 0;
    std::uint64_t generation = 1;
    // Both arrays of a copy carry the same pair: the source's id and the destination's id.
    std::uint64_t copySource = 0;
    std::uint64_t copyDestination = 0;
    bool systemVolume = false;  // holds the host's system directory (the OS mapping reports it)
    Task task;
    std::vector<Element> elements;               // firstCount x secondCount, span by span
    std::vector<std::uint64_t> parents;          // logical device ids
    std::vector<std::uint64_t> dedicatedSpares;  // disk ids
};

struct Sep {
    std::uint64_t id = 0;
    std::uint16_t deviceRoute = 0;
    std::uint16_t coreRoute = 0;
    std::string vendor;
    std::string product;
    std::string revision;
    std::string serial;
};

struct Event {
    std::uint32_t sequence = 0;
    std::uint32_t message = 0;
    std::uint8_t flags = 0;  // the message flags byte the driver reports with it
    std::uint32_t parameters[8] = {};
    double time = 0;  // clock seconds
};

// How the driver answers the event read (read code 4098), as the control verb `event-read` sets it.
// Runtime state only: neither dump nor the state file carries it.
enum class EventReadMode {
    kAnswer,  // as a driver does
    kStop,    // refuses every read with status 59 (the core stopped), as a driver that stopped serving
    kStuck,   // answers the event asked for, but with the same number as the next one to ask for
};

struct Clock {
    double seconds = 0;   // the model's own time
    bool frozen = false;  // when frozen, only `clock advance` moves it
};

// The driver's statistics record (read code 4103): its two texts and its counters, by the record's field
// names (model/driver_statistics.h). Counters the scenario does not name start at 0.
struct DriverStatistics {
    std::string build;     // empty: the group's build text (the Core device's identity)
    std::string hardware;  // empty: the first controller's name
    std::map<std::string, std::uint64_t> counters;
};

// One entry the driver wrote into the host's system event log (device control 0x42003).
struct SystemLogEntry {
    std::uint32_t eventCode = 0;
    std::uint32_t arguments[8] = {};
};

struct Model {
    std::uint64_t generation = 1;
    Clock clock;
    std::vector<Controller> controllers;
    std::vector<Disk> disks;  // in the order the driver reports them; the Core device first
    std::vector<LogicalDevice> logicalDevices;
    // Arrays taken off-line for removal (command 17): not reported until a rescan finds their disks again.
    // Runtime state only: neither dump nor the state file carries them.
    std::vector<LogicalDevice> removedArrays;
    std::vector<Sep> seps;
    std::vector<Event> events;
    std::uint32_t nextEventSequence = 1;
    EventReadMode eventRead = EventReadMode::kAnswer;
    std::vector<SystemLogEntry> systemLog;  // what the tool recorded through the driver, oldest first
    bool buzzerOn = false;  // the alarm buzzer (commands 45 and 46); not configuration: no generation change
    HostSettings host;      // the Windows host around the driver, for the OS device mapping (oshost/)
    DriverStatistics statistics;
    // The reply of the last disk data operation (command 29) on each channel, fetched by read code 4116.
    std::map<std::uint32_t, std::vector<std::uint8_t>> diskData;
};

}  // namespace sim
