// Fuzz target: the snapshot parser over arbitrary configuration text. Whatever the text holds, the parser
// must stay inside the snapshot's records, end, and leave every count within the room it has and every
// text field terminated. One snapshot lives across inputs, as the program's does across loads.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/snapshot.h"
#include "config/snapshot_parser.h"

namespace {

template <std::size_t N>
void requireTerminated(const char (&field)[N]) {
    if (std::memchr(field, '\0', N) == nullptr) __builtin_trap();
}

void requireSound(const ConfigSnapshot& s) {
    if (s.ControllerCount > kSnapshotMaxControllers || s.DiskCount > kSnapshotMaxDisks ||
        s.ArrayCount > kSnapshotMaxArrays || s.SepCount > kSnapshotMaxSeps) {
        __builtin_trap();
    }
    requireTerminated(s.Controllers[0].Name);
    requireTerminated(s.Controllers[0].BiosBuild);
    requireTerminated(s.Controllers[0].Build);
    for (const SnapshotDisk& d : s.Disks) {
        requireTerminated(d.Type);
        requireTerminated(d.Model);
        requireTerminated(d.FirmwareRevision);
        requireTerminated(d.VendorID);
    }
    for (std::uint32_t i = 0; i < s.ArrayCount; ++i) {
        const SnapshotArray& a = s.Arrays[i];
        if (a.PartCount < 1 || a.PartCount > 2) __builtin_trap();
        for (std::int32_t p = 0; p < a.PartCount; ++p) {
            const SnapshotLogicalDevice& ld = a.Parts[p];
            if (ld.SpareCount < 0 || ld.SpareCount > static_cast<std::int32_t>(kSnapshotMaxSpares))
                __builtin_trap();
            requireTerminated(ld.DeviceName);
            requireTerminated(ld.OSName);
            requireTerminated(ld.Cache);
            for (const SnapshotElement& e : ld.Elements) requireTerminated(e.Error);
        }
    }
    for (const SnapshotSep& sep : s.Seps) {
        requireTerminated(sep.Product);
        requireTerminated(sep.SerialNumber);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ConfigSnapshot* const snapshot = new ConfigSnapshot();
    if (size > 524288) return 0;
    const int result = parseConfigSnapshotText(reinterpret_cast<const char*>(data),
                                               static_cast<std::uint32_t>(size), snapshot);
    if (result != 0 && result != 1) __builtin_trap();
    requireSound(*snapshot);
    return 0;
}
