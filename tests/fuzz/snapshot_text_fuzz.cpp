// Fuzz target: the snapshot parser over arbitrary configuration text. Whatever the text holds, the parser
// must stay inside the snapshot's records, end, and leave every count within the room it has and every
// text field terminated. One snapshot lives across inputs, as the program's does across loads.
//
// The same input is also taken as the start of a configuration reply: whatever objects it decodes into,
// the text writer must stay inside its buffer, in both forms, and its plain text must parse soundly.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <vector>

#include "config/config_text.h"
#include "config/kx_core.h"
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

// Decodes data as a reply and writes its text into a buffer just large enough for any text, with a guard
// byte after the capacity; the plain text goes through the parser.
void writeFromReply(const std::uint8_t* data, std::size_t size, ConfigSnapshot* snapshot) {
    constexpr std::uint32_t kReplySize = 65536;
    constexpr std::uint32_t kCapacity = 32768;  // the smallest the writer accepts: the fullest buffer
    static std::vector<unsigned char> reply(kReplySize);
    static std::vector<char> text(kCapacity + 1);
    std::memset(reply.data(), 0, kReplySize);
    std::memcpy(reply.data(), data, size < kReplySize ? size : kReplySize);
    KX_Core core(".", "Core1", KX_DetachedCore{});
    core.KX_DecodeConfig(reply.data(), kReplySize, ConfigLayout::kCurrent);
    for (const bool markup : {false, true}) {
        text[kCapacity] = '\x5a';
        const std::uint32_t length = core.KX_WriteConfigText(text.data(), kCapacity, false, markup, markup);
        if (length >= kCapacity || text[length] != '\0' || text[kCapacity] != '\x5a') __builtin_trap();
        if (markup) continue;
        const int result = parseConfigSnapshotText(text.data(), length, snapshot);
        if (result != 0 && result != 1) __builtin_trap();
        requireSound(*snapshot);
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
    writeFromReply(data, size, snapshot);
    return 0;
}
