// The configuration snapshot: one controller group's configuration as flat, fixed-capacity records that
// every command reads. LoadConfigSnapshot fills it from the group's plain configuration text; commands
// reload it whenever they need a fresh view.
//
// Text fields are NUL-terminated and cut to fit their arrays (the width includes the terminator). Disk,
// array and element sizes and offsets are counts of 512-byte sectors, carried exactly as the text gives
// them. User-facing numbers: a disk number is a disk's DeviceRoute, an array number is the DeviceRoute of
// an array slot's first part, a controller number is an index into Controllers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct KX_GroupRecord;  // config/group_record.h

inline constexpr std::uint32_t kSnapshotMaxControllers = 1;
// Room for a fully populated controller: 64 disks (as many as the tool's disk lists take) and the group's
// own device, which has a disk record too; and for the enclosures of a large chassis.
inline constexpr std::uint32_t kSnapshotMaxDisks = 65;
inline constexpr std::uint32_t kSnapshotMaxArrays = 256;
inline constexpr std::uint32_t kSnapshotMaxParts = 2;
inline constexpr std::uint32_t kSnapshotMaxSeps = 16;
// Linear, volume and RAID1n arrays and transforms may take every disk of a full controller.
inline constexpr std::uint32_t kSnapshotMaxElements = 64;
inline constexpr std::uint32_t kSnapshotMaxSpares = 15;

struct SnapshotController {
    std::int32_t Number;           // "CD:" controller number
    char Name[17];                 // "CN:" controller name (the controller report's "Type" column)
    char BiosBuild[33];            // "BB:"
    std::uint64_t MaxArraySize;    // "MX:" largest array size the controller supports
    std::uint64_t SerialNumber;    // "CSN:"
    char Build[32];                // "BN:" of the group line: the group's build text
    std::int32_t NumberOfPorts;    // "NP:"
    std::uint16_t PciVendorID;     // "VI:"
    std::uint16_t PciDeviceID;     // "DI:"
    std::uint16_t PciSubVendorID;  // "SVI:"
    std::uint16_t PciSubDeviceID;  // "SDI:"
    std::uint64_t ID;              // "ID:" SAS address (WWID)
};

// A disk of type "Core" (the group's own device) carries only Type, State, ID and Name; its other fields
// are zero.
struct SnapshotDisk {
    char Type[8];                    // "TY:" "Disk", "Core", "Legacy", "Promise" or "Unknown"
    char State[12];                  // "ST:" "Online", "Offline", "SMART_error", "Locked" or "Unknown"
    char Name[40];                   // "NM:" device path name
    std::int32_t CoreRoute;          // "RT:"
    std::int32_t DeviceRoute;        // "HD:" the disk number commands show and accept
    std::uint64_t ID;                // "ID:"
    std::uint64_t Capacity;          // "SI:"
    std::int32_t GlobalSpare;        // "GS:" 1 for "Y", 0 for "N"
    std::uint32_t Features;          // "FE:"
    std::uint64_t LargestFreeSpace;  // "LS:"
    std::uint64_t TotalFreeSpace;    // "TS:"
    char SerialNumber[64];           // "SN:"
    char Model[64];                  // "MO:"
    char FirmwareRevision[32];       // "FW:"
    std::uint32_t PortType;          // "PT:"
    std::int32_t Controller;         // "CD:" controller number the disk is attached to
    std::int32_t Channel;            // "CH:" channel (port) number
    char VendorID[9];                // "VI:"
};

struct SnapshotElement {
    std::int32_t CoreRoute;    // "RT:"
    std::int32_t DeviceRoute;  // "HD:" member disk
    std::uint64_t ID;          // "ID:" member disk identifier
    std::uint64_t Offset;      // "SO:" start of the element on the disk
    std::uint64_t Size;        // "SS:"
    std::uint64_t DataOffset;  // "DO:"
    std::uint64_t DataSize;    // "DS:"
    char Error[32];            // "ER:" "NoError", "Fail", "Offline", "Fail_Offline", "Fail(NP)",
                               // "Fail(NP)_Offline", or empty when the text gave none
};

// A disk dedicated as spare to a logical device ("SP:").
struct SnapshotSpare {
    std::int32_t CoreRoute;    // "RT:"
    std::int32_t DeviceRoute;  // "HD:"
    std::uint64_t ID;          // "ID:"
};

// How many Elements are valid follows from FirstCount, SecondCount and the element numbers the text gave:
// element i * SecondCount + j is member j of span i.
struct SnapshotLogicalDevice {
    char Name[40];                                   // "NM:"
    std::int32_t CoreRoute;                          // "RT:"
    std::int32_t DeviceRoute;                        // "HD:"
    std::uint64_t ID;                                // "ID:"
    std::uint64_t Capacity;                          // "SI:"
    std::int32_t FirstCount;                         // "1ST:" number of spans
    std::int32_t SecondCount;                        // "2ND:" members per span
    char Cache[4];                                   // "CA:" "R", "W", "RW" or "NC"
    char State[12];                                  // "ST:" "NORMAL", "CRITICAL", "OFFLINE", ...
    char Type[9];                                    // "TY:" RAID level name
    std::uint32_t Generation;                        // "GE:"
    std::uint64_t TransformProtectStart;             // "TPST:"
    std::int32_t TransformProtectSize;               // "TPSI:"
    float TransformPercentComplete;                  // "TPC:"
    char TransformType[16];                          // "TTY:" "NOT_ACTIVE", "TRANSFORM", "CREATE", ...
    char TransformState[16];                         // "TST:" "STARTED", "PAUSED", ...
    std::int32_t DistributedSpareCount;              // "DS:"
    std::int32_t PreferredLogicalElement;            // "PRE:"
    std::int32_t TaskPriority;                       // "TP:"
    std::uint32_t Attributes;                        // "AT:"
    char DeviceName[40];                             // "DP:" may contain blanks
    std::int32_t ReferenceCount;                     // "RC:"
    std::uint64_t CopyFromID;                        // "CF:"
    std::uint64_t CopyToID;                          // "CT:"
    char OSName[64];                                 // "OSN:" or "NONE"
    SnapshotElement Elements[kSnapshotMaxElements];  // "LE:" by element number (0-63)
    std::int32_t SpareCount;                         // valid entries of Spares
    SnapshotSpare Spares[kSnapshotMaxSpares];        // "SP:" in order of appearance
};

// Two consecutive logical-device records with the same DeviceRoute share one slot.
struct SnapshotArray {
    std::int32_t PartCount;  // 1 or 2: how many of Parts are valid
    SnapshotLogicalDevice Parts[kSnapshotMaxParts];
};

struct SnapshotSep {
    std::uint64_t ID;      // "ID:"
    char Name[40];         // "NM:"
    char Vendor[9];        // "VID:"
    char Product[17];      // "PID:"
    char Revision[5];      // "REV:"
    char SerialNumber[9];  // "SN:"
};

// After a successful load ControllerCount <= 1, DiskCount and SepCount count the records read (a record
// number given twice counts twice), ArrayCount <= 256 and every used PartCount is 1 or 2.
struct ConfigSnapshot {
    std::uint32_t ControllerCount;
    SnapshotController Controllers[kSnapshotMaxControllers];
    std::uint32_t DiskCount;
    SnapshotDisk Disks[kSnapshotMaxDisks];  // by the record number after "PD:" (0-64)
    std::uint32_t ArrayCount;
    SnapshotArray Arrays[kSnapshotMaxArrays];  // in order of appearance
    std::uint32_t SepCount;
    SnapshotSep Seps[kSnapshotMaxSeps];  // by the record number after "SEP:" (0-15)
};

// Why a load stopped short. A configuration with more of something than the snapshot has room for is
// told apart from a text the parser could not read: a command must not report part of a system as if it
// were all of it. What the user sees of a syntax error is unchanged (nothing); the record and field are
// for tests and fuzz findings.
enum class SnapshotProblem { kNone, kNoText, kSyntax, kTooLarge };
enum class SnapshotTable { kNone, kDisks, kEnclosures, kArrays, kMembers, kSpares };

struct SnapshotLoadError {
    SnapshotProblem problem = SnapshotProblem::kNone;
    // kNoText: the status of the text request (KX_STS_INVALID_CORE_HANDLE: the driver's device did not open).
    std::uint32_t status = 0;
    // Where the parse stopped (kSyntax and kTooLarge), for tests and fuzz findings:
    const char* record = "";         // tag of the record being read ("PD:", "LD:", ...), "" at the top level
    std::int64_t recordNumber = -1;  // the number after the record's tag, -1 when none was read
    const char* field = "";          // the tag expected or whose value was wrong; "" for the record number
    std::uint32_t textOffset = 0;    // read position in the text when the parse stopped
    SnapshotTable table = SnapshotTable::kNone;  // kTooLarge: what did not fit
    std::uint32_t capacity = 0;                  // kTooLarge: the room the snapshot has for it
    std::int32_t array = -1;  // kTooLarge of members or spares: the array number (-1 when not known)
};

// Fetches the group's configuration text (plain, compact, no OS names) and parses it into snapshot.
// Returns 1 when the whole text was parsed, 0 when the text could not be fetched, had a syntax error or
// held more than the snapshot has room for; error (when given) then says which. Either way the four
// counts start from 0 and only the records the text gives are cleared (each just before it is filled): a
// record the text does not mention keeps what an earlier load put there, and a failed parse keeps what it
// read before the error. Nothing is cleared whole, so a load touches only the memory of what it reads.
[[nodiscard]] int LoadConfigSnapshot(const KX_GroupRecord* group, ConfigSnapshot* snapshot,
                                     SnapshotLoadError* error = nullptr);

// One line about a load error, for test failures and fuzz findings: "syntax error in PD: 3 at GS: (text
// offset 812)", "too large in LE: 40 at its number (text offset 5120)" and the like.
std::string describeSnapshotLoadError(const SnapshotLoadError& error);
