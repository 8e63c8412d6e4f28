// The host services on Windows: the system directory, drive types, FindFirstFileA/FindNextFileA, the
// version resource through GetFileVersionInfoA/VerQueryValueA, and the WOW64 redirection switch.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Owns the handle from FindFirstFileA. Only fileSearchFirst creates one, and it must be released
// with fileSearchClose.
struct FileSearch {
    HANDLE handle;
};

// Holds the whole block filled by GetFileVersionInfoA. VerQueryValueA returns pointers into this
// vector, so the values it yields last only until versionInfoClose.
struct VersionInfo {
    std::vector<unsigned char> block;
};

namespace {

// A failed conversion gives a zero FileTime instead of an error. The time stays in UTC because no
// local-time conversion is done.
FileTime utcTime(const FILETIME& when) {
    SYSTEMTIME broken{};
    if (!FileTimeToSystemTime(&when, &broken)) return FileTime{};
    return FileTime{broken.wYear,   broken.wMonth,  broken.wDay,         broken.wHour,
                    broken.wMinute, broken.wSecond, broken.wMilliseconds};
}

void describe(const WIN32_FIND_DATAA& data, FoundFile* found) {
    *found = FoundFile{};
    // snprintf cuts a name that is longer than the field and always writes a terminator.
    std::snprintf(found->name, sizeof found->name, "%s", data.cFileName);
    found->attributes = data.dwFileAttributes;
    found->creation = utcTime(data.ftCreationTime);
    found->lastAccess = utcTime(data.ftLastAccessTime);
    found->lastWrite = utcTime(data.ftLastWriteTime);
    // The size is two 32-bit halves. For example, high 1 and low 0x10 give 0x100000010.
    found->size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

using RedirectionSwitch = BOOLEAN(WINAPI*)(BOOLEAN);

// The function is looked up at run time. When it is not found the result is null, and
// fileSystemRedirection then does nothing.
RedirectionSwitch redirectionSwitch() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return nullptr;
    return reinterpret_cast<RedirectionSwitch>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64EnableWow64FsRedirection")));
}

}  // namespace

bool systemDirectory(char* buffer, std::size_t capacity) {
    if (capacity == 0) return false;
    const UINT length = GetSystemDirectoryA(buffer, static_cast<UINT>(capacity));
    // On success GetSystemDirectoryA returns the length without the terminator. When the buffer is
    // too small it returns the size needed with the terminator. For example, a 19-character
    // directory with capacity 10 returns 20, so length >= capacity catches both cases.
    if (length == 0 || length >= capacity) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

bool driveIsFixed(const char* root) {
    // Removable, network, unknown or invalid roots all give false.
    return GetDriveTypeA(root) == DRIVE_FIXED;
}

FileSearch* fileSearchFirst(const char* pattern, FoundFile* first) {
    WIN32_FIND_DATAA data{};
    HANDLE handle = FindFirstFileA(pattern, &data);
    // No match or a bad pattern gives null, and first is left as it was.
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    describe(data, first);
    return new FileSearch{handle};
}

bool fileSearchNext(FileSearch* search, FoundFile* next) {
    if (search == nullptr) return false;
    WIN32_FIND_DATAA data{};
    // The call fails both at the end of the listing and on an error, so the caller cannot tell
    // them apart. In both cases next is left unchanged.
    if (!FindNextFileA(search->handle, &data)) return false;
    describe(data, next);
    return true;
}

void fileSearchClose(FileSearch* search) {
    if (search == nullptr) return;
    FindClose(search->handle);
    delete search;
}

VersionInfo* versionInfoOpen(const char* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    // The size is zero when the file has no version resource or cannot be read.
    if (size == 0) return nullptr;
    auto* info = new VersionInfo;
    info->block.resize(size);
    if (!GetFileVersionInfoA(path, 0, size, info->block.data())) {
        delete info;
        return nullptr;
    }
    return info;
}

bool versionInfoTranslation(const VersionInfo* info, std::uint32_t* languageCodePage) {
    if (info == nullptr) return false;
    void* value = nullptr;
    UINT length = 0;
    auto* block = const_cast<unsigned char*>(info->block.data());
    // At least one pair of 16-bit words is needed. Only the first pair is used.
    if (!VerQueryValueA(block, "\\VarFileInfo\\Translation", &value, &length) || length < 4) return false;
    WORD pair[2];
    // memcpy copies the words without assuming how the value pointer is aligned.
    std::memcpy(pair, value, sizeof pair);
    *languageCodePage = (static_cast<std::uint32_t>(pair[0]) << 16) | pair[1];
    return true;
}

bool versionInfoString(const VersionInfo* info, const char* subBlock, char* buffer, std::size_t capacity) {
    if (info == nullptr || capacity == 0) return false;
    void* value = nullptr;
    UINT length = 0;
    auto* block = const_cast<unsigned char*>(info->block.data());
    if (!VerQueryValueA(block, subBlock, &value, &length) || value == nullptr) return false;
    std::size_t copy = length;
    const char* text = static_cast<const char*>(value);
    // The copy stops at the first NUL within length and is cut to capacity - 1. For example,
    // capacity 4 with "1.2.3" gives "1.2".
    const void* nul = std::memchr(text, '\0', copy);
    if (nul != nullptr) copy = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
    if (copy > capacity - 1) copy = capacity - 1;
    std::memcpy(buffer, text, copy);
    buffer[copy] = '\0';
    return true;
}

void versionInfoClose(VersionInfo* info) {
    delete info;
}

void fileSystemRedirection(bool enabled) {
    // The return value of the switch is ignored.
    if (RedirectionSwitch change = redirectionSwitch()) change(enabled ? TRUE : FALSE);
}

}  // namespace platform
