// For tests: builds minimal Portable Executable images with a version resource, byte by byte, so that
// the reader and the versions report can be tried on files whose every field is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pe_fixture {

using Bytes = std::vector<unsigned char>;

// Writes the low 16 bits of v in little-endian order. The caller must have sized b already.
inline void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void pad4(Bytes& b) {
    while (b.size() % 4 != 0) b.push_back(0);
}

// Each character becomes a low byte followed by a zero high byte, and two zero bytes end the
// string. For example, "ab" gives 61 00 62 00 00 00. Only 7-bit text comes out right.
inline void appendUtf16(Bytes& b, const std::string& text) {
    for (char c : text) {
        b.push_back(static_cast<unsigned char>(c));
        b.push_back(0);
    }
    b.push_back(0);
    b.push_back(0);
}

// One VS_VERSIONINFO node: {wLength, wValueLength, wType, key, padding, value, padding, children}.
inline Bytes node(const std::string& key, const Bytes& value, std::uint16_t valueLength, bool text,
                  const std::vector<Bytes>& children) {
    // wLength is written last, once the whole node is assembled. For example, "Translation" takes
    // 6 + 24 = 30 bytes, pads to 32, and adds 4 value bytes, for a total of 36. The padding is
    // counted from the node's start, which is 4-aligned in its parent.
    Bytes b(6, 0);
    appendUtf16(b, key);
    pad4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        pad4(b);
        b.insert(b.end(), child.begin(), child.end());
    }
    put16(b, 0, static_cast<std::uint32_t>(b.size()));
    put16(b, 2, valueLength);
    put16(b, 4, text ? 1 : 0);
    return b;
}

inline Bytes stringNode(const std::string& key, const std::string& value) {
    Bytes text;
    appendUtf16(text, value);
    // For text the length counts characters including the terminator. "1.0" gives 4 while its
    // bytes come to 8.
    return node(key, text, static_cast<std::uint16_t>(value.size() + 1), true, {});
}

inline Bytes versionBlock(const std::vector<std::pair<std::string, std::string>>& strings,
                          const std::string& table, bool withTranslation) {
    std::vector<Bytes> stringNodes;
    for (const auto& [key, value] : strings) stringNodes.push_back(stringNode(key, value));
    // The strings sit under StringFileInfo and then one table named by table.
    std::vector<Bytes> top{node("StringFileInfo", {}, 0, true, {node(table, {}, 0, true, stringNodes)})};
    if (withTranslation) {
        // This four-byte binary value (wType 0) is what versionTranslation reads.
        const Bytes pair{0x09, 0x04, 0xB0, 0x04};
        top.push_back(node("VarFileInfo", {}, 0, true, {node("Translation", pair, 4, false, {})}));
    }
    // The fixed block is 52 bytes, with everything after its first word left zero.
    Bytes fixed(52, 0);
    put32(fixed, 0, 0xFEEF04BD);
    return node("VS_VERSION_INFO", fixed, 52, false, top);
}

inline constexpr std::size_t kResourceFileOffset = 0x200;
inline constexpr std::uint32_t kResourceRva = 0x3000;

// A minimal image: DOS header, PE headers (PE32+ or PE32), one .rsrc section holding the type, name and
// language directories, the data entry and the version block.
inline Bytes peImage(const Bytes& block, bool pe32Plus = true) {
    const std::size_t optionalSize = pe32Plus ? 240 : 224;
    Bytes image(kResourceFileOffset, 0);
    image[0] = 'M';
    image[1] = 'Z';
    // Offset 0x3C points at the PE signature at 0x40. The two zero bytes after "PE" are already
    // zero in the image.
    put32(image, 0x3C, 0x40);
    image[0x40] = 'P';
    image[0x41] = 'E';
    const std::size_t coff = 0x44;
    put16(image, coff, pe32Plus ? 0x8664 : 0x14C);
    put16(image, coff + 2, 1);
    put16(image, coff + 16, static_cast<std::uint32_t>(optionalSize));
    const std::size_t optional = coff + 20;
    put16(image, optional, pe32Plus ? 0x20B : 0x10B);
    // For PE32+ the optional header is at 88, the count at 196 and the resource entry at 216. For
    // PE32 they are 88, 180 and 200.
    const std::size_t countAt = optional + (pe32Plus ? 108 : 92);
    put32(image, countAt, 16);
    // Skips the count field and entries 0 and 1, which are 8 bytes each.
    const std::size_t resourceDirectory = countAt + 4 + 2 * 8;

    // The type directory is at 0x00, the name directory at 0x18, the language directory at 0x30
    // and the data entry at 0x48. The block follows at 0x58.
    Bytes resource(0x58, 0);
    put16(resource, 0x00 + 14, 1);
    put32(resource, 0x10, 16);
    // The high bit marks a subdirectory. The language entry at 0x44 leaves it clear, so 0x48 is a
    // data entry.
    put32(resource, 0x14, 0x80000018);
    put16(resource, 0x18 + 14, 1);
    put32(resource, 0x28, 1);
    put32(resource, 0x2C, 0x80000030);
    put16(resource, 0x30 + 14, 1);
    put32(resource, 0x40, 0x409);
    put32(resource, 0x44, 0x48);
    // The data RVA points just past the 0x58-byte header area, at the block itself.
    put32(resource, 0x48, kResourceRva + 0x58);
    put32(resource, 0x4C, static_cast<std::uint32_t>(block.size()));
    resource.insert(resource.end(), block.begin(), block.end());

    put32(image, resourceDirectory, kResourceRva);
    put32(image, resourceDirectory + 4, static_cast<std::uint32_t>(resource.size()));
    const std::size_t section = optional + optionalSize;
    const char name[] = ".rsrc";
    // The section header is 40 bytes and ends before 0x200 in both forms. For example, PE32+
    // starts it at 328.
    for (std::size_t i = 0; i < 5; ++i) image[section + i] = static_cast<unsigned char>(name[i]);
    put32(image, section + 8, static_cast<std::uint32_t>(resource.size()));
    put32(image, section + 12, kResourceRva);
    put32(image, section + 16, static_cast<std::uint32_t>(resource.size()));
    // The raw data starts at 0x200, exactly where image ends, so the append below places the
    // resource there.
    put32(image, section + 20, kResourceFileOffset);
    image.insert(image.end(), resource.begin(), resource.end());
    return image;
}

}  // namespace pe_fixture
