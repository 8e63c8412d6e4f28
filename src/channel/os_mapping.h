// Maps the driver's arrays to the operating system's disks and volumes through the standard storage
// device controls: the SCSI ports that report the driver's configuration device, the array number the
// driver reports for a physical drive (inquiry page 0xD7), and the disks behind a volume. Nothing here
// goes through the configuration channel; every handle opened is closed before returning.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int KX_MAX_CONFIG_PORTS = 16;
inline constexpr int KX_MAX_VOLUME_DISKS = 16;
inline constexpr int KX_PHYSICAL_DRIVES_SEARCHED = 16;  // drives 0-15 are searched for an array

// Fills ports with the SCSI port numbers (searched from 16 down to 0) whose adapter reports the driver's
// configuration device, at most KX_MAX_CONFIG_PORTS. Returns KX_STS_SUCCESS, or KX_STS_FAILURE when an
// adapter keeps refusing the inquiry-data request.
[[nodiscard]] std::uint32_t KX_FindConfigPorts(int ports[KX_MAX_CONFIG_PORTS], int* count);

// The array number the driver reports for physical drive `drive` on SCSI port `port`, or -1.
[[nodiscard]] int KX_ArrayOfPhysicalDrive(int port, int drive);

// Writes the physical drive number of array `array` of group `group` as decimal text into out (capacity
// bytes) and returns KX_STS_SUCCESS; returns KX_STS_FAILURE when it is not found.
[[nodiscard]] std::uint32_t KX_PhysicalDriveOfArray(std::uint32_t group, int array, char* out,
                                                    std::uint32_t capacity);
// The same under the process-wide lock (the array report uses it).
[[nodiscard]] std::uint32_t KX_PhysicalDriveOfArrayLocked(std::uint32_t group, int array, char* out,
                                                          std::uint32_t capacity);

// The disk numbers of the extents of volume ("C:"); returns the extent count, or -1.
[[nodiscard]] int KX_VolumeDiskNumbers(const char* volume, int disks[KX_MAX_VOLUME_DISKS]);

// The array numbers of group `group` behind volume; returns how many were found (0 when none).
[[nodiscard]] int KX_ArraysOfVolume(std::uint32_t group, const char* volume, int arrays[KX_MAX_VOLUME_DISKS]);

// The letters of all fixed drives, A to Z, as a NUL-terminated string in letters (capacity bytes). Returns
// KX_STS_SUCCESS.
std::uint32_t KX_FixedDriveLetters(std::uint32_t capacity, char* letters);

// 1 when array `array` of group number `group` holds the volume of the system directory. (Callers pass
// the group record's number: it is all the mapping needs, and the record type lives above this layer.)
[[nodiscard]] std::uint32_t KX_IsSystemArray(std::uint32_t group, int array);

// What the mounted-volume test can tell of an array.
enum class MountCheck {
    kNotMounted,  // every fixed volume was looked at, and none lies on the array
    kMounted,     // a fixed volume lies on the array
    kUnchecked,   // none lies on it as far as could be seen, but a fixed volume could not be checked
};
inline constexpr std::size_t KX_VOLUME_NAME_SIZE = 3;  // "C:" and its NUL

// Whether array `array` of group number `group` lies behind any fixed drive letter: each fixed volume is
// opened and asked for its disk extents ("Invalid Handle\n" is printed for one that does not open). A
// volume that does not open, whose extents request fails, or that reports no extent at all cannot be
// checked: when no other volume lies on the array the answer is then kUnchecked, with the first such
// volume ("Z:") in uncheckedVolume; otherwise uncheckedVolume is left empty. Callers that would change
// the array must treat kUnchecked as mounted.
[[nodiscard]] MountCheck KX_IsArrayMounted(std::uint32_t group, int array,
                                           char uncheckedVolume[KX_VOLUME_NAME_SIZE]);

// The mapping of one group taken once, for a report that asks about many arrays: the group's port, the
// array each physical drive 0-15 reports, and the disks behind the system directory's volume. The
// answers below are those the single look-ups above give, without asking the devices again.
struct KX_OsMapping {
    std::uint32_t group = 0;
    bool portsRefused = false;  // an adapter kept refusing the inquiry-data request
    int port = -1;              // the group's SCSI port, -1 when none reports the configuration device
    int arrayOfDrive[KX_PHYSICAL_DRIVES_SEARCHED] = {};  // KX_ArrayOfPhysicalDrive(port, drive), -1: none
    bool haveSystemVolume = false;                       // the system directory gave a drive letter
    bool systemVolumeUnreadable = false;                 // its volume did not open
    int systemArrayCount = 0;                            // -1: the volume has disks but the group has no port
    int systemArrays[KX_MAX_VOLUME_DISKS] = {};          // KX_ArraysOfVolume of that volume
};

// Takes the mapping of group `group` once: the ports, the physical drives on the group's port and the
// system volume's disks. Prints nothing (the messages of the single look-ups are printed by the answers).
void KX_TakeOsMapping(std::uint32_t group, KX_OsMapping* mapping);
// The same under the process-wide lock (the array report uses it).
void KX_TakeOsMappingLocked(std::uint32_t group, KX_OsMapping* mapping);

// KX_PhysicalDriveOfArray answered from mapping, with the same result, text and console messages.
[[nodiscard]] std::uint32_t KX_PhysicalDriveOfArrayIn(const KX_OsMapping& mapping, int array, char* out,
                                                      std::uint32_t capacity);
// KX_IsSystemArray answered from mapping, with the same result and console messages.
[[nodiscard]] std::uint32_t KX_IsSystemArrayIn(const KX_OsMapping& mapping, int array);
