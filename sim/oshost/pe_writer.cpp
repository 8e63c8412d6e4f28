/*
 * Builds in memory a minimal PE32+ image whose only content is an RT_VERSION resource. versionInfo
 * assembles the VS_VERSIONINFO tree bottom-up through versionNode, which writes each node's length
 * after its value and children are appended. resourceSection wraps the tree in a three-level
 * resource directory with one entry per level. writePeWithVersion puts the headers in the first
 * 0x200-byte block and the section right after it at RVA 0x1000; the data entry's address is an
 * RVA, so it holds only while the section sits at kResourceRva.
 */
#include "oshost/pe_writer.h"

#include <algorithm>
#include <cstdio>

#include "bytes/le.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kResourceRva = 0x1000;
constexpr std::size_t kPeHeaderAt = 0x80;
constexpr std::size_t kOptionalHeaderSize = 240;  // PE32+ with 16 data directories

// Pads with zero bytes up to the next multiple of to; a size already aligned is left as it is.
void align(Bytes& bytes, std::size_t to) {
    while (bytes.size() % to != 0) bytes.push_back(0);
}

// Widens each byte to a 16-bit unit and adds a 16-bit terminator: "C" gives 43 00 00 00.
void appendWide(Bytes& bytes, const std::string& text) {
    for (char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
}

// A version node: wLength, wValueLength (characters for text, bytes otherwise), wType, the key, padding
// to 32 bits, the value, padding, the children each starting on 32 bits.
Bytes versionNode(const std::string& key, const Bytes& value, std::uint16_t valueLength, bool text,
                  const std::vector<Bytes>& children) {
    // A 6-byte header placeholder, filled in once the node's full size is known.
    Bytes node(6, 0);
    appendWide(node, key);
    align(node, 4);
    node.insert(node.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        align(node, 4);
        node.insert(node.end(), child.begin(), child.end());
    }
    // wLength covers the key, the value and the children, but not padding after the last child;
    // the parent's align before its next child supplies that.
    le::put16(node, 0, static_cast<std::uint16_t>(node.size()));
    le::put16(node, 2, valueLength);
    le::put16(node, 4, text ? 1 : 0);
    return node;
}

Bytes fixedFileInfo(const VersionResource& resource) {
    Bytes fixed(52, 0);
    le::put32(fixed, 0, 0xFEEF04BD);  // signature
    le::put32(fixed, 4, 0x00010000);  // structure version 1.0
    // A version of {1, 2, 3, 4} gives high 0x00010002 and low 0x00030004.
    const std::uint32_t high = (std::uint32_t{resource.fileVersion[0]} << 16) | resource.fileVersion[1];
    const std::uint32_t low = (std::uint32_t{resource.fileVersion[2]} << 16) | resource.fileVersion[3];
    le::put32(fixed, 8, high);
    le::put32(fixed, 12, low);
    le::put32(fixed, 16, high);  // product version
    le::put32(fixed, 20, low);
    le::put32(fixed, 24, 0x3F);     // flags mask
    le::put32(fixed, 32, 0x40004);  // VOS_NT_WINDOWS32
    le::put32(fixed, 36, 3);        // VFT_DRV
    le::put32(fixed, 40, 6);        // VFT2_DRV_SYSTEM
    return fixed;
}

Bytes versionInfo(const VersionResource& resource) {
    std::vector<Bytes> strings;
    for (const auto& [key, value] : resource.strings) {
        Bytes text;
        appendWide(text, value);
        // For text the value length counts characters with the terminator: "1.0" gives 4.
        strings.push_back(versionNode(key, text, static_cast<std::uint16_t>(value.size() + 1), true, {}));
    }
    char table[16];
    // The table key is eight hex digits, language then code page: 0x0409 and 0x04B0 give
    // "040904b0".
    std::snprintf(table, sizeof table, "%04x%04x", resource.language, resource.codePage);
    Bytes translation(4, 0);
    le::put16(translation, 0, resource.language);
    le::put16(translation, 2, resource.codePage);
    const Bytes stringFileInfo =
        versionNode("StringFileInfo", {}, 0, true, {versionNode(table, {}, 0, true, strings)});
    const Bytes varFileInfo =
        versionNode("VarFileInfo", {}, 0, true, {versionNode("Translation", translation, 4, false, {})});
    return versionNode("VS_VERSION_INFO", fixedFileInfo(resource), 52, false, {stringFileInfo, varFileInfo});
}

// The resource section: type (RT_VERSION) -> name (1) -> language -> data entry -> VS_VERSIONINFO.
Bytes resourceSection(const VersionResource& resource) {
    // Each directory is a 16-byte header followed by its single 8-byte entry, so the name
    // directory is at 24, the language directory at 48, the data entry at 72 and the version data
    // at 88.
    constexpr std::size_t kDirectory = 16;
    constexpr std::size_t kEntry = 8;
    const std::size_t nameDirectory = kDirectory + kEntry;
    const std::size_t languageDirectory = nameDirectory + kDirectory + kEntry;
    const std::size_t dataEntry = languageDirectory + kDirectory + kEntry;
    const std::size_t data = dataEntry + 16;
    const Bytes info = versionInfo(resource);

    Bytes section(data, 0);
    // Offset 14 of a directory counts its ID entries.
    le::put16(section, 14, 1);
    // Type ID 16 is RT_VERSION.
    le::put32(section, kDirectory, 16);
    // The high bit marks the offset as leading to a subdirectory; the language entry below leaves
    // it clear, so it leads to the data entry.
    le::put32(section, kDirectory + 4, 0x80000000u | static_cast<std::uint32_t>(nameDirectory));
    le::put16(section, nameDirectory + 14, 1);
    le::put32(section, nameDirectory + kDirectory, 1);
    le::put32(section, nameDirectory + kDirectory + 4,
              0x80000000u | static_cast<std::uint32_t>(languageDirectory));
    le::put16(section, languageDirectory + 14, 1);
    le::put32(section, languageDirectory + kDirectory, resource.language);
    le::put32(section, languageDirectory + kDirectory + 4, static_cast<std::uint32_t>(dataEntry));
    // The data entry holds an RVA, not a section offset: 0x1000 + 88.
    le::put32(section, dataEntry, kResourceRva + static_cast<std::uint32_t>(data));
    le::put32(section, dataEntry + 4, static_cast<std::uint32_t>(info.size()));
    section.insert(section.end(), info.begin(), info.end());
    return section;
}

}  // namespace

std::vector<std::uint8_t> writePeWithVersion(const VersionResource& resource) {
    const Bytes section = resourceSection(resource);
    const std::uint32_t rawSize =
        static_cast<std::uint32_t>((section.size() + kFileAlignment - 1) / kFileAlignment * kFileAlignment);
    const std::uint32_t virtualSize = static_cast<std::uint32_t>(section.size());

    // The headers take the first file-aligned block and the section the rest; sizing the image once and
    // copying into it (rather than growing it) also keeps GCC's -Warray-bounds quiet at -O3.
    Bytes image(kFileAlignment + rawSize, 0);
    image[0] = 'M';
    image[1] = 'Z';
    // e_lfanew at 0x3C points at the PE signature at 0x80.
    le::put32(image, 0x3C, static_cast<std::uint32_t>(kPeHeaderAt));
    image[kPeHeaderAt] = 'P';
    image[kPeHeaderAt + 1] = 'E';
    const std::size_t coff = kPeHeaderAt + 4;
    le::put16(image, coff, 0x8664);  // x64
    le::put16(image, coff + 2, 1);   // one section
    le::put16(image, coff + 16, static_cast<std::uint16_t>(kOptionalHeaderSize));
    le::put16(image, coff + 18, 0x0022);  // executable, large-address aware
    const std::size_t optional = coff + 20;
    le::put16(image, optional, 0x20B);  // PE32+
    le::put32(image, optional + 32, kSectionAlignment);
    le::put32(image, optional + 36, kFileAlignment);
    le::put16(image, optional + 40, 6);  // operating system version 6.0
    le::put16(image, optional + 48, 6);  // subsystem version 6.0
    // SizeOfImage is the section's RVA plus its size rounded up to 0x1000: 700 bytes give 0x2000.
    le::put32(image, optional + 56,
              kResourceRva + (virtualSize + kSectionAlignment - 1) / kSectionAlignment * kSectionAlignment);
    le::put32(image, optional + 60, kFileAlignment);  // size of headers
    le::put16(image, optional + 68, 1);               // native subsystem: a driver
    // NumberOfRvaAndSizes: all 16 data directories follow.
    le::put32(image, optional + 108, 16);
    // The data directories start at 112 in the optional header, 8 bytes each; the resource
    // directory is entry 2.
    const std::size_t resourceDirectory = optional + 112 + 2 * 8;
    le::put32(image, resourceDirectory, kResourceRva);
    le::put32(image, resourceDirectory + 4, virtualSize);

    // The single 40-byte section header follows the optional header.
    const std::size_t header = optional + kOptionalHeaderSize;
    le::putText(image, header, 8, ".rsrc");
    le::put32(image, header + 8, virtualSize);
    le::put32(image, header + 12, kResourceRva);
    le::put32(image, header + 16, rawSize);
    // The section's file offset is the end of the header block, where it is copied below.
    le::put32(image, header + 20, kFileAlignment);
    le::put32(image, header + 36, 0x40000040);  // initialised data, readable

    std::copy(section.begin(), section.end(), image.begin() + kFileAlignment);
    return image;
}

}  // namespace sim
