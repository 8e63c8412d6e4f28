// A small writer of Portable Executable files that carry a version resource: enough of a driver file
// for the tool to read its version strings the way Windows would find them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct VersionResource {
    std::uint16_t language = 0x0409;
    std::uint16_t codePage = 0x04B0;
    std::uint16_t fileVersion[4] = {0, 0, 0, 0};               // VS_FIXEDFILEINFO, most significant first
    std::vector<std::pair<std::string, std::string>> strings;  // StringFileInfo entries, in order
};

// A PE32+ image with one .rsrc section holding the RT_VERSION resource (VS_VERSIONINFO with a
// StringFileInfo table named after the language and code page and a VarFileInfo translation entry).
std::vector<std::uint8_t> writePeWithVersion(const VersionResource& resource);

}  // namespace sim
