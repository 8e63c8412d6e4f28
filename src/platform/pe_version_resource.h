// Reading the version resource of a Portable Executable file without the operating system's help: find
// the RT_VERSION resource (the VS_VERSIONINFO block) in the resource section, and look values up in that
// block the way the system's version query does ("\VarFileInfo\Translation",
// "\StringFileInfo\040904b0\ProductVersion"). Every offset and length read from the file is checked
// against the bytes that are there; a malformed file yields "no resource" or "no value", never a read
// outside the buffer and never an endless walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pe {

// Finds the version resource of the PE image (length bytes). On success stores where its VS_VERSIONINFO
// block lies in image and returns true; returns false when the image is not a PE file or has none.
[[nodiscard]] bool findVersionResource(const unsigned char* image, std::size_t length, std::size_t* offset,
                                       std::size_t* size);

// A value found in a VS_VERSIONINFO block: its bytes within the block and whether it is text.
struct VersionValue {
    std::size_t offset = 0;
    std::size_t length = 0;  // in bytes
    bool isText = false;
};

// Looks up subBlock, a path of keys separated by backslashes and compared without regard to case, in the
// VS_VERSIONINFO block (length bytes). "\" is the root's own value. Returns false when a key is missing or
// the block is malformed along the way.
[[nodiscard]] bool queryVersionValue(const unsigned char* block, std::size_t length, const char* subBlock,
                                     VersionValue* value);

// The first entry of "\VarFileInfo\Translation" as language << 16 | code page. False when there is none.
[[nodiscard]] bool versionTranslation(const unsigned char* block, std::size_t length,
                                      std::uint32_t* languageCodePage);

// The text of subBlock, converted from UTF-16 (characters beyond 0xFF become '?'), up to its first NUL.
[[nodiscard]] bool versionString(const unsigned char* block, std::size_t length, const char* subBlock,
                                 std::string* text);

}  // namespace pe
