// The folder part of a path, shared by both backends' executableDirectory.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/fixed_text.h"

namespace platform {

// Cuts path after its last separator and copies what is left, the folder with its trailing separator,
// into buffer (capacity bytes). Returns false, leaving buffer untouched, when path holds no separator or
// the folder does not fit.
inline bool copyFolderOfPath(char* path, char separator, char* buffer, std::size_t capacity) {
    char* last = std::strrchr(path, separator);
    if (last == nullptr) return false;
    last[1] = '\0';
    if (capacity == 0 || std::strlen(path) > capacity - 1) return false;
    KX_CopyFixedText(buffer, capacity, path);
    return true;
}

}  // namespace platform
