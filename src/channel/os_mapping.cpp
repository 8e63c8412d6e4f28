/*
 * Works out which of the driver's arrays lie behind which physical drives and volumes by opening
 * devices through the platform layer and passing the raw replies to the decoders. A group number
 * picks one SCSI port from the ports whose adapters report the configuration device. Each physical
 * drive on that port is asked for its SCSI address, and then, through a page 0xD7 pass-through
 * inquiry, for its array number. A volume's disks come from its extents and are then asked the
 * same way. The single look-ups ask the devices again on each call, while KX_TakeOsMapping records
 * the same answers once so that the ...In functions can replay them, console messages included.
 */
#include "channel/os_mapping.h"

#include <cstdio>
#include <cstring>

#include "channel/kxtl.h"
#include "channel/os_mapping_decode.h"
#include "channel/storage_ioctl.h"
#include "platform/platform.h"

namespace {

// Ports are tried from this number down to 0, which is 17 ports, one more than KX_MAX_CONFIG_PORTS
// can hold.
constexpr int kHighestScsiPort = 16;
constexpr int kPhysicalDrivesSearched = KX_PHYSICAL_DRIVES_SEARCHED;
// A refusing adapter is asked this many times before the whole port search fails.
constexpr int kInquiryAttempts = 4;

// Opens an existing device and shares read and write with other handles; every caller in this file
// treats a handle of 0 as failure.
platform::DeviceHandle openShared(const char* name) {
    return platform::deviceOpen(name, platform::Disposition::kOpenExisting,
                                platform::kShareRead | platform::kShareWrite, 0);
}

void writeConsole(const char* text) {
    platform::consoleWrite(text, std::strlen(text));
}

// Asks the adapter for its inquiry data. Returns the reply's length, or -1 when every attempt failed.
long adapterInquiryData(platform::DeviceHandle port, unsigned char reply[KX_INQUIRY_REPLY_SIZE]) {
    // Returns on the first success. A reply longer than the buffer is reported as the buffer size,
    // so callers never read past it.
    for (int attempt = 0; attempt < kInquiryAttempts; ++attempt) {
        std::uint32_t returned = 0;
        if (platform::deviceControl(port, storage::kIoctlScsiGetInquiryData, nullptr, 0, reply,
                                    KX_INQUIRY_REPLY_SIZE, &returned) == 0) {
            return returned < KX_INQUIRY_REPLY_SIZE ? static_cast<long>(returned) : KX_INQUIRY_REPLY_SIZE;
        }
    }
    return -1;
}

// Searches the ports again on every call, printing the inquiry error if an adapter refuses. Gives
// -1 when the search fails, or when the group is 0 or beyond the ports found.
int groupPort(std::uint32_t group) {
    int ports[KX_MAX_CONFIG_PORTS] = {};
    int count = 0;
    if (KX_FindConfigPorts(ports, &count) != KX_STS_SUCCESS) return -1;
    return KX_PortOfGroup(ports, count, group);
}

// This is the message the refused search prints, so an answer replayed from KX_OsMapping prints
// exactly what a live look-up would.
void writeInquiryError() {
    char message[64];
    std::snprintf(message, sizeof message, "Error on IOCTL_SCSI_GET_INQUIRY_DATA\n %d", 0);
    writeConsole(message);
}

// KX_FindConfigPorts without its message: the mapping taken once prints it where each look-up would.
std::uint32_t findConfigPorts(int ports[KX_MAX_CONFIG_PORTS], int* count, bool printError) {
    *count = 0;
    // found counts entries while searching. *count is set only on success, so a failed search
    // leaves it at 0 even when earlier ports matched.
    int found = 0;
    for (int n = kHighestScsiPort; n >= 0; --n) {
        char name[32];
        std::snprintf(name, sizeof name, "\\\\.\\Scsi%d:", n);
        const platform::DeviceHandle port = openShared(name);
        // A port that does not open is skipped and is not an error.
        if (port == 0) continue;

        unsigned char reply[KX_INQUIRY_REPLY_SIZE] = {};
        const long length = adapterInquiryData(port, reply);
        // One adapter that keeps refusing the inquiry fails the whole search, whatever matched
        // before it.
        if (length < 0) {
            if (printError) writeInquiryError();
            platform::deviceClose(port);
            return KX_STS_FAILURE;
        }
        if (KX_InquiryReplyHasConfigDevice(reply, static_cast<std::size_t>(length))) {
            KX_AddConfigPort(ports, &found, n);
        }
        platform::deviceClose(port);
    }
    *count = found;
    return KX_STS_SUCCESS;
}

// KX_VolumeDiskNumbers; opened tells whether the volume opened (its message is the caller's).
int volumeDiskNumbers(const char* volume, int disks[KX_MAX_VOLUME_DISKS], bool* opened) {
    // "C:" is opened as the device path \\.\C:.
    char name[40];
    std::snprintf(name, sizeof name, "\\\\.\\%s", volume);
    const platform::DeviceHandle device = openShared(name);
    *opened = device != 0;
    if (device == 0) return -1;
    unsigned char reply[KX_EXTENTS_REPLY_SIZE] = {};
    std::uint32_t returned = 0;
    // count stays -1 when the extents request fails; callers cannot tell this apart from a volume
    // that reports no usable extents.
    int count = -1;
    if (platform::deviceControl(device, storage::kIoctlVolumeGetDiskExtents, nullptr, 0, reply, sizeof reply,
                                &returned) == 0) {
        const std::size_t length = returned < sizeof reply ? returned : sizeof reply;
        count = KX_DiskNumbersOfExtentsReply(reply, length, disks);
    }
    platform::deviceClose(device);
    return count;
}

// The arrays of group `group` among the physical drives disks[0..diskCount); none when the group has no
// port.
int arraysOfDisks(std::uint32_t group, const int* disks, int diskCount, int arrays[KX_MAX_VOLUME_DISKS]) {
    // A diskCount of -1 or 0 yields no arrays before any port search is run, so no inquiry error
    // can be printed on that path.
    if (diskCount <= 0) return 0;
    const int port = groupPort(group);
    if (port < 0) return 0;
    int found = 0;
    // Drives whose look-up fails are skipped, so arrays holds only hits, in disk order. A drive
    // listed in two extents is asked twice and counted twice.
    for (int i = 0; i < diskCount && found < KX_MAX_VOLUME_DISKS; ++i) {
        const int array = KX_ArrayOfPhysicalDrive(port, disks[i]);
        if (array >= 0) arrays[found++] = array;
    }
    return found;
}

bool contains(const int* values, int count, int wanted) {
    for (int i = 0; i < count; ++i) {
        if (values[i] == wanted) return true;
    }
    return false;
}

}  // namespace

std::uint32_t KX_FindConfigPorts(int ports[KX_MAX_CONFIG_PORTS], int* count) {
    return findConfigPorts(ports, count, true);
}

// The drive must answer with its SCSI address and sit on the given port. Its path, target and LUN
// then address the page 0xD7 inquiry, which is sent through the drive's own handle.
int KX_ArrayOfPhysicalDrive(int port, int drive) {
    char name[40];
    std::snprintf(name, sizeof name, "\\\\.\\physicaldrive%d", drive);
    const platform::DeviceHandle device = openShared(name);
    if (device == 0) return -1;

    unsigned char address[storage::kAddressSize] = {};
    std::uint32_t returned = 0;
    // address starts zeroed, so without the length test a short reply could match port 0 through
    // its unfilled bytes.
    if (platform::deviceControl(device, storage::kIoctlScsiGetAddress, nullptr, 0, address, sizeof address,
                                &returned) != 0 ||
        returned < storage::kAddressSize || address[storage::kAddressPortNumber] != port) {
        platform::deviceClose(device);
        return -1;
    }

    unsigned char request[KX_PASS_THROUGH_BLOCK_SIZE];
    unsigned char reply[KX_PASS_THROUGH_BLOCK_SIZE] = {};
    KX_BuildArrayPageRequest(request, address[storage::kAddressPathId], address[storage::kAddressTargetId],
                             address[storage::kAddressLun]);
    int array = -1;
    if (platform::deviceControl(device, storage::kIoctlScsiPassThrough, request, sizeof request, reply,
                                sizeof reply, &returned) == 0) {
        // A reported length larger than the buffer is clamped so the decoder stays inside reply.
        const std::size_t length = returned < sizeof reply ? returned : sizeof reply;
        array = KX_ArrayNumberOfPageReply(reply, length);
    }
    platform::deviceClose(device);
    return array;
}

// Asks drives 0 to 15 in order and takes the first that reports the array, so a drive numbered 16
// or higher is never found here. For example, if drive 3 reports array 2, out gets "3". With
// capacity 0 nothing is written, but the result is still success.
std::uint32_t KX_PhysicalDriveOfArray(std::uint32_t group, int array, char* out, std::uint32_t capacity) {
    const int port = groupPort(group);
    if (port < 0) return KX_STS_FAILURE;
    for (int drive = 0; drive < kPhysicalDrivesSearched; ++drive) {
        if (KX_ArrayOfPhysicalDrive(port, drive) == array) {
            if (capacity > 0) std::snprintf(out, capacity, "%d", drive);
            return KX_STS_SUCCESS;
        }
    }
    return KX_STS_FAILURE;
}

std::uint32_t KX_PhysicalDriveOfArrayLocked(std::uint32_t group, int array, char* out,
                                            std::uint32_t capacity) {
    // The lock is held across every device request of the search.
    KXTL_Lock();
    const std::uint32_t status = KX_PhysicalDriveOfArray(group, array, out, capacity);
    KXTL_Unlock();
    return status;
}

// "Invalid Handle" is printed only when the volume did not open, not when its extents request
// failed.
int KX_VolumeDiskNumbers(const char* volume, int disks[KX_MAX_VOLUME_DISKS]) {
    bool opened = false;
    const int count = volumeDiskNumbers(volume, disks, &opened);
    if (!opened) writeConsole("Invalid Handle\n");
    return count;
}

int KX_ArraysOfVolume(std::uint32_t group, const char* volume, int arrays[KX_MAX_VOLUME_DISKS]) {
    int disks[KX_MAX_VOLUME_DISKS] = {};
    const int diskCount = KX_VolumeDiskNumbers(volume, disks);
    return arraysOfDisks(group, disks, diskCount, arrays);
}

std::uint32_t KX_FixedDriveLetters(std::uint32_t capacity, char* letters) {
    // Capacity 0 leaves no room even for the NUL, so letters is left untouched.
    if (capacity == 0) return KX_STS_SUCCESS;
    std::uint32_t used = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char root[] = {letter, ':', '\\', '\0'};
        // used + 1 < capacity keeps one byte for the NUL. Letters beyond the room are dropped:
        // capacity 3 keeps the first two fixed letters.
        if (used + 1 < capacity && platform::driveIsFixed(root)) letters[used++] = letter;
    }
    letters[used] = '\0';
    return KX_STS_SUCCESS;
}

std::uint32_t KX_IsSystemArray(std::uint32_t group, int array) {
    char directory[256];
    // The first character of the system directory is taken as its drive letter. A failed or empty
    // answer means no system array.
    if (!platform::systemDirectory(directory, sizeof directory) || directory[0] == '\0') return 0;
    const char volume[] = {directory[0], ':', '\0'};
    int arrays[KX_MAX_VOLUME_DISKS] = {};
    const int count = KX_ArraysOfVolume(group, volume, arrays);
    return contains(arrays, count, array) ? 1 : 0;
}

MountCheck KX_IsArrayMounted(std::uint32_t group, int array, char uncheckedVolume[KX_VOLUME_NAME_SIZE]) {
    uncheckedVolume[0] = '\0';
    char letters[27];
    // 27 bytes hold all 26 letters and the NUL, so no fixed letter is dropped.
    KX_FixedDriveLetters(sizeof letters, letters);
    for (const char* letter = letters; *letter != '\0'; ++letter) {
        const char volume[KX_VOLUME_NAME_SIZE] = {*letter, ':', '\0'};
        int disks[KX_MAX_VOLUME_DISKS] = {};
        const int diskCount = KX_VolumeDiskNumbers(volume, disks);
        // A fixed volume lies on at least one disk: one that names none has told nothing (wine answers
        // so for its C:), as has one that did not open or refused the request.
        if (diskCount <= 0) {
            // Only the first volume that cannot be checked is kept. The loop goes on, because a
            // later volume may still show the array is mounted.
            if (uncheckedVolume[0] == '\0') std::memcpy(uncheckedVolume, volume, KX_VOLUME_NAME_SIZE);
            continue;
        }
        int arrays[KX_MAX_VOLUME_DISKS] = {};
        const int count = arraysOfDisks(group, disks, diskCount, arrays);
        if (contains(arrays, count, array)) {
            // A hit clears any unchecked volume noted earlier, since a mounted answer needs no
            // caveat.
            uncheckedVolume[0] = '\0';
            return MountCheck::kMounted;
        }
    }
    return uncheckedVolume[0] == '\0' ? MountCheck::kNotMounted : MountCheck::kUnchecked;
}

// The struct is reset first, so every field starts at its default (port -1, no system volume)
// whatever the caller passed.
void KX_TakeOsMapping(std::uint32_t group, KX_OsMapping* mapping) {
    *mapping = KX_OsMapping{};
    mapping->group = group;
    int ports[KX_MAX_CONFIG_PORTS] = {};
    int count = 0;
    // The search runs silently here. KX_PhysicalDriveOfArrayIn and KX_IsSystemArrayIn print the
    // refusal later, where the single look-ups would print it.
    mapping->portsRefused = findConfigPorts(ports, &count, false) != KX_STS_SUCCESS;
    if (!mapping->portsRefused) mapping->port = KX_PortOfGroup(ports, count, group);
    // Without a port, every drive is recorded as -1, which matches what the single look-up returns
    // when groupPort fails.
    for (int drive = 0; drive < kPhysicalDrivesSearched; ++drive)
        mapping->arrayOfDrive[drive] = mapping->port < 0 ? -1 : KX_ArrayOfPhysicalDrive(mapping->port, drive);

    char directory[256];
    if (!platform::systemDirectory(directory, sizeof directory) || directory[0] == '\0') return;
    mapping->haveSystemVolume = true;
    const char volume[] = {directory[0], ':', '\0'};
    int disks[KX_MAX_VOLUME_DISKS] = {};
    bool opened = false;
    const int diskCount = volumeDiskNumbers(volume, disks, &opened);
    mapping->systemVolumeUnreadable = !opened;
    if (diskCount <= 0) return;
    mapping->systemArrayCount = -1;  // the disks are there: the answer depends on the port
    if (mapping->port < 0) return;
    mapping->systemArrayCount = 0;
    for (int i = 0; i < diskCount; ++i) {
        const int disk = disks[i];
        // Drives 0-15 were asked above; a volume disk beyond them is asked now.
        const int array = disk >= 0 && disk < kPhysicalDrivesSearched
                              ? mapping->arrayOfDrive[disk]
                              : KX_ArrayOfPhysicalDrive(mapping->port, disk);
        // diskCount is at most KX_MAX_VOLUME_DISKS, so systemArrays cannot overflow.
        if (array >= 0) mapping->systemArrays[mapping->systemArrayCount++] = array;
    }
}

void KX_TakeOsMappingLocked(std::uint32_t group, KX_OsMapping* mapping) {
    KXTL_Lock();
    KX_TakeOsMapping(group, mapping);
    KXTL_Unlock();
}

std::uint32_t KX_PhysicalDriveOfArrayIn(const KX_OsMapping& mapping, int array, char* out,
                                        std::uint32_t capacity) {
    // The refusal message comes before the port test, just as groupPort prints it during the live
    // search.
    if (mapping.portsRefused) writeInquiryError();
    if (mapping.port < 0) return KX_STS_FAILURE;
    for (int drive = 0; drive < kPhysicalDrivesSearched; ++drive) {
        if (mapping.arrayOfDrive[drive] == array) {
            if (capacity > 0) std::snprintf(out, capacity, "%d", drive);
            return KX_STS_SUCCESS;
        }
    }
    return KX_STS_FAILURE;
}

std::uint32_t KX_IsSystemArrayIn(const KX_OsMapping& mapping, int array) {
    if (!mapping.haveSystemVolume) return 0;
    if (mapping.systemVolumeUnreadable) writeConsole("Invalid Handle\n");
    // Zero means either the volume had no disks, or a port existed and no disk reported an array.
    // In both cases the single look-up prints no inquiry error: it either never reaches the
    // search, or the search succeeded.
    if (mapping.systemArrayCount == 0) return 0;
    // The volume has disks: the single look-up would search the ports again.
    if (mapping.portsRefused) writeInquiryError();
    // -1 means disks but no port. The single look-up gives 0 here too, because arraysOfDisks
    // returns 0 when groupPort fails.
    if (mapping.systemArrayCount < 0) return 0;
    return contains(mapping.systemArrays, mapping.systemArrayCount, array) ? 1 : 0;
}
