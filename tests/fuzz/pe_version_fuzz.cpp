// Fuzz target: the PE version resource reader must never read outside the file it is given, whatever the
// file holds. Each input is a whole file image; every lookup the versions report makes is tried.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/pe_version_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t offset = 0;
    std::size_t length = 0;
    if (!pe::findVersionResource(data, size, &offset, &length)) return 0;
    if (offset > size || length > size - offset) __builtin_trap();

    const unsigned char* block = data + offset;
    std::uint32_t translation = 0x040904E4;
    (void)pe::versionTranslation(block, length, &translation);
    static const char* const kKeys[] = {"FileDescription", "FileVersion",    "InternalName",
                                        "CompanyName",     "LegalCopyright", "OriginalFilename",
                                        "ProductName",     "ProductVersion", "Product Version"};
    for (const char* key : kKeys) {
        char subBlock[96];
        std::snprintf(subBlock, sizeof subBlock, "\\StringFileInfo\\%08lx\\%s",
                      static_cast<unsigned long>(translation), key);
        std::string text;
        (void)pe::versionString(block, length, subBlock, &text);
    }
    pe::VersionValue root;
    (void)pe::queryVersionValue(block, length, "\\", &root);
    return 0;
}
