#include "platform/pe_version_resource.h"

namespace pe {
namespace {

constexpr std::uint32_t kResourceTypeVersion = 16;  // RT_VERSION
constexpr std::uint32_t kHighBit = 0x80000000u;

// The platform layer sits below channel/le_bytes.h, so the PE reader keeps its own two readers.
std::uint16_t u16(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t u32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// True when [offset, offset + count) lies inside length bytes, without overflow.
bool within(std::size_t length, std::size_t offset, std::size_t count) {
    return offset <= length && count <= length - offset;
}

// ---- the image: headers, sections and the resource directory ----

struct Image {
    const unsigned char* bytes;
    std::size_t length;
    std::size_t sectionTable;
    std::size_t sectionCount;
};

// The file offset of rva and the bytes of its section's raw data from there on; false when no section
// holds it in the file.
bool rvaToOffset(const Image& image, std::uint32_t rva, std::size_t* offset, std::size_t* available) {
    constexpr std::size_t kSectionSize = 40;
    for (std::size_t i = 0; i < image.sectionCount; ++i) {
        const unsigned char* section = image.bytes + image.sectionTable + i * kSectionSize;
        const std::uint32_t virtualAddress = u32(section + 12);
        const std::uint32_t rawSize = u32(section + 16);
        const std::uint32_t rawPointer = u32(section + 20);
        if (rva < virtualAddress || rva - virtualAddress >= rawSize) continue;
        const std::size_t at = static_cast<std::size_t>(rawPointer) + (rva - virtualAddress);
        if (at >= image.length) return false;
        std::size_t left = rawSize - (rva - virtualAddress);
        if (left > image.length - at) left = image.length - at;
        *offset = at;
        *available = left;
        return true;
    }
    return false;
}

bool readHeaders(const unsigned char* bytes, std::size_t length, Image* image, std::uint32_t* resourceRva,
                 std::uint32_t* resourceSize) {
    if (length < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return false;
    const std::size_t signature = u32(bytes + 0x3C);
    if (!within(length, signature, 24)) return false;
    if (bytes[signature] != 'P' || bytes[signature + 1] != 'E' || bytes[signature + 2] != 0 ||
        bytes[signature + 3] != 0) {
        return false;
    }
    const std::size_t coff = signature + 4;
    const std::size_t sectionCount = u16(bytes + coff + 2);
    const std::size_t optionalSize = u16(bytes + coff + 16);
    const std::size_t optional = coff + 20;
    if (!within(length, optional, optionalSize) || optionalSize < 2) return false;

    std::size_t directoryCountAt = 0;
    switch (u16(bytes + optional)) {
        case 0x10B:
            directoryCountAt = 92;
            break;  // PE32
        case 0x20B:
            directoryCountAt = 108;
            break;  // PE32+
        default:
            return false;
    }
    const std::size_t directories = directoryCountAt + 4;
    constexpr std::size_t kResourceDirectory = 2;
    if (directories + (kResourceDirectory + 1) * 8 > optionalSize) return false;
    if (u32(bytes + optional + directoryCountAt) <= kResourceDirectory) return false;
    *resourceRva = u32(bytes + optional + directories + kResourceDirectory * 8);
    *resourceSize = u32(bytes + optional + directories + kResourceDirectory * 8 + 4);

    const std::size_t sectionTable = optional + optionalSize;
    if (!within(length, sectionTable, sectionCount * 40)) return false;
    *image = Image{bytes, length, sectionTable, sectionCount};
    return *resourceRva != 0;
}

// One entry of a resource directory: its id (named entries never match) and where it points.
struct DirectoryEntry {
    bool named;
    std::uint32_t id;
    bool isDirectory;
    std::uint32_t target;  // from the start of the resource section
};

// Reads the directory at `at` within the resource bytes and picks the entry with the wanted id, or the
// first entry when anyId. False when the directory or the entry lies outside the resource bytes.
bool pickEntry(const unsigned char* resource, std::size_t length, std::size_t at, bool anyId,
               std::uint32_t wanted, DirectoryEntry* picked) {
    constexpr std::size_t kDirectorySize = 16;
    constexpr std::size_t kEntrySize = 8;
    if (!within(length, at, kDirectorySize)) return false;
    std::size_t entries = static_cast<std::size_t>(u16(resource + at + 12)) + u16(resource + at + 14);
    const std::size_t room = (length - at - kDirectorySize) / kEntrySize;
    if (entries > room) entries = room;
    for (std::size_t i = 0; i < entries; ++i) {
        const unsigned char* entry = resource + at + kDirectorySize + i * kEntrySize;
        const std::uint32_t name = u32(entry);
        const std::uint32_t target = u32(entry + 4);
        const DirectoryEntry candidate{(name & kHighBit) != 0, name, (target & kHighBit) != 0,
                                       target & ~kHighBit};
        if (anyId || (!candidate.named && candidate.id == wanted)) {
            *picked = candidate;
            return true;
        }
    }
    return false;
}

// ---- the VS_VERSIONINFO block: a tree of nodes {wLength, wValueLength, wType, key, value, children} ----

struct Node {
    std::size_t key;  // UTF-16 key, NUL-terminated
    std::size_t value;
    std::size_t valueLength;
    bool isText;
    std::size_t children;  // first child
    std::size_t end;       // one past the node
};

std::size_t align4(std::size_t offset) {
    return (offset + 3) & ~static_cast<std::size_t>(3);
}

bool parseNode(const unsigned char* block, std::size_t limit, std::size_t at, Node* node) {
    constexpr std::size_t kHeadSize = 6;
    if (!within(limit, at, kHeadSize)) return false;
    const std::size_t nodeLength = u16(block + at);
    if (nodeLength < kHeadSize || !within(limit, at, nodeLength)) return false;
    node->end = at + nodeLength;
    const std::size_t declaredValue = u16(block + at + 2);
    node->isText = u16(block + at + 4) == 1;
    node->key = at + kHeadSize;

    std::size_t cursor = node->key;
    for (;;) {
        if (cursor + 2 > node->end) return false;  // the key runs past the node
        const bool last = u16(block + cursor) == 0;
        cursor += 2;
        if (last) break;
    }
    node->value = align4(cursor);
    if (node->value > node->end) node->value = node->end;
    // Text values are counted in characters; some resource compilers count them in bytes, so the value is
    // cut to the node either way.
    std::size_t valueLength = node->isText ? declaredValue * 2 : declaredValue;
    if (valueLength > node->end - node->value) valueLength = node->end - node->value;
    node->valueLength = valueLength;
    node->children = align4(node->value + valueLength);
    if (node->children > node->end) node->children = node->end;
    return true;
}

char foldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool keyEquals(const unsigned char* block, const Node& node, const char* name, std::size_t nameLength) {
    std::size_t at = node.key;
    for (std::size_t i = 0; i < nameLength; ++i, at += 2) {
        const std::uint16_t c = u16(block + at);  // inside the node: parseNode found the key's NUL
        if (c == 0 || c > 0x7F || foldCase(static_cast<char>(c)) != foldCase(name[i])) return false;
    }
    return u16(block + at) == 0;
}

bool findChild(const unsigned char* block, const Node& parent, const char* name, std::size_t nameLength,
               Node* child) {
    std::size_t at = parent.children;
    while (at < parent.end) {
        if (!parseNode(block, parent.end, at, child)) return false;
        if (keyEquals(block, *child, name, nameLength)) return true;
        at = align4(child->end);  // every node is at least 6 bytes, so the walk moves on
    }
    return false;
}

}  // namespace

bool findVersionResource(const unsigned char* image, std::size_t length, std::size_t* offset,
                         std::size_t* size) {
    Image headers{};
    std::uint32_t resourceRva = 0;
    std::uint32_t resourceSize = 0;
    if (!readHeaders(image, length, &headers, &resourceRva, &resourceSize)) return false;
    std::size_t resourceAt = 0;
    std::size_t resourceLength = 0;
    if (!rvaToOffset(headers, resourceRva, &resourceAt, &resourceLength)) return false;
    if (resourceSize < resourceLength) resourceLength = resourceSize;
    const unsigned char* resource = image + resourceAt;

    // Three levels: type, name, language. Each must point where the next level expects.
    DirectoryEntry type{};
    DirectoryEntry name{};
    DirectoryEntry language{};
    if (!pickEntry(resource, resourceLength, 0, false, kResourceTypeVersion, &type) || !type.isDirectory)
        return false;
    if (!pickEntry(resource, resourceLength, type.target, true, 0, &name) || !name.isDirectory) return false;
    if (!pickEntry(resource, resourceLength, name.target, true, 0, &language) || language.isDirectory)
        return false;
    if (!within(resourceLength, language.target, 16)) return false;

    const std::uint32_t dataRva = u32(resource + language.target);
    const std::uint32_t dataSize = u32(resource + language.target + 4);
    std::size_t dataAt = 0;
    std::size_t available = 0;
    if (!rvaToOffset(headers, dataRva, &dataAt, &available) || dataSize > available) return false;

    Node root{};
    if (!parseNode(image + dataAt, dataSize, 0, &root) ||
        !keyEquals(image + dataAt, root, "VS_VERSION_INFO", 15)) {
        return false;
    }
    *offset = dataAt;
    *size = dataSize;
    return true;
}

bool queryVersionValue(const unsigned char* block, std::size_t length, const char* subBlock,
                       VersionValue* value) {
    Node node{};
    if (!parseNode(block, length, 0, &node)) return false;
    const char* cursor = subBlock;
    for (;;) {
        while (*cursor == '\\') ++cursor;
        if (*cursor == '\0') break;
        const char* nameEnd = cursor;
        while (*nameEnd != '\0' && *nameEnd != '\\') ++nameEnd;
        Node child{};
        if (!findChild(block, node, cursor, static_cast<std::size_t>(nameEnd - cursor), &child)) return false;
        node = child;
        cursor = nameEnd;
    }
    *value = VersionValue{node.value, node.valueLength, node.isText};
    return true;
}

bool versionTranslation(const unsigned char* block, std::size_t length, std::uint32_t* languageCodePage) {
    VersionValue value;
    if (!queryVersionValue(block, length, "\\VarFileInfo\\Translation", &value) || value.length < 4)
        return false;
    const std::uint32_t language = u16(block + value.offset);
    const std::uint32_t codePage = u16(block + value.offset + 2);
    *languageCodePage = (language << 16) | codePage;
    return true;
}

bool versionString(const unsigned char* block, std::size_t length, const char* subBlock, std::string* text) {
    VersionValue value;
    if (!queryVersionValue(block, length, subBlock, &value)) return false;
    text->clear();
    for (std::size_t at = value.offset; at + 2 <= value.offset + value.length; at += 2) {
        const std::uint16_t c = u16(block + at);
        if (c == 0) break;
        text->push_back(c < 0x100 ? static_cast<char>(c) : '?');
    }
    return true;
}

}  // namespace pe
