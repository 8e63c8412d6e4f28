// The slice of the Windows host that the tool's OS device mapping and versions report look at: the SCSI
// port the driver's adapter sits on, the volumes and the arrays behind them, the other drive letters, the
// system directory, and the driver file's version strings. Part of the model ("host" in a scenario).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct HostVolume {
    char letter = 'C';
    std::vector<std::uint16_t> arrays;  // device routes of the arrays whose disks the volume spans, in order
    // How the volume answers the disk-extents request: "" with its extents, "refused" with a failure,
    // "no-extents" with an empty list (as wine answers for its C:).
    std::string fault;
};

struct HostDrive {
    char letter = 'D';
    std::string type = "cdrom";  // fixed, removable, remote, cdrom, ramdisk
};

struct HostSettings {
    int scsiPort = 2;  // the driver's adapter; port 0 holds a plain disk
    std::string systemDirectory = "C:\\Windows\\System32";
    std::vector<HostVolume> volumes;  // empty: C: holds the system arrays, D:... one each
    std::vector<HostDrive> drives;    // letters without a volume device
    bool driverFile = true;           // write drivers\rorudo.sys
    std::string driverVersion = "6.2.0.60";
    std::string driverVersionKey = "ProductVersion";  // or "Product Version"
    // Faults of the replies, for tests of the tool's bounds.
    std::string inquiryFault;         // "", "self-link" (a record links to itself), "past-end" (cut record)
    std::uint32_t extentsRepeat = 0;  // when non-zero, the extents of every volume repeat to this count
};

}  // namespace sim
