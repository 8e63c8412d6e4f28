// Plain files on Windows, through CreateFileA/ReadFile/WriteFile: writes go straight to the file, unbuffered
// by the tool, and bytes are written as given (no line-end translation).
#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "platform/temporary_name.h"

namespace platform {

struct File {
    HANDLE handle;
    std::string temporary;  // a file from fileCreateBeside: its own name until committed, then empty
    std::string final;      // ... and the name it takes
};

namespace {

// True when name opens as a file on a disk: not a pipe, a console, NUL or another device.
bool opensAsDiskFile(HANDLE handle) {
    return GetFileType(handle) == FILE_TYPE_DISK;
}

// Renames from over to. A reader that has the old file open without delete sharing (a metrics collector)
// holds the name for a moment: try again a few times before giving up.
bool moveReplacing(const char* from, const char* to) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
        Sleep(10);
    }
    return false;
}

}  // namespace

File* fileOpen(const char* name, FileMode mode) {
    if (name == nullptr) return nullptr;
    const bool reading = mode == FileMode::kRead;
    const HANDLE handle =
        CreateFileA(name, reading ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    reading ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    // A pipe or a device may never deliver an end of file: only files on a disk are read.
    if (reading && !opensAsDiskFile(handle)) {
        CloseHandle(handle);
        return nullptr;
    }
    return new File{handle, {}, {}};
}

FileKind fileKind(const char* name) {
    if (name == nullptr) return FileKind::kMissing;
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileKind::kOther;
    // No access asked: this opens whatever the name is without touching it.
    const HANDLE handle = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return attributes == INVALID_FILE_ATTRIBUTES ? FileKind::kMissing : FileKind::kOther;
    const bool regular = opensAsDiskFile(handle) && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    CloseHandle(handle);
    return regular ? FileKind::kRegular : FileKind::kOther;
}

long fileRead(File* file, void* buffer, std::size_t length) {
    if (file == nullptr) return -1;
    // One ReadFile moves at most 4 GB - 1; a shorter count is a short read the caller handles.
    const DWORD ask = length > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(length);
    DWORD got = 0;
    if (!ReadFile(file->handle, buffer, ask, &got, nullptr)) return -1;
    return static_cast<long>(got);
}

long fileWrite(File* file, const void* data, std::size_t length) {
    if (file == nullptr) return -1;
    const char* next = static_cast<const char*>(data);
    std::size_t left = length;
    while (left > 0) {
        const DWORD ask = left > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file->handle, next, ask, &written, nullptr) || written == 0) return -1;
        next += written;
        left -= written;
    }
    return static_cast<long>(length);
}

void fileClose(File* file) {
    if (file == nullptr) return;
    CloseHandle(file->handle);
    if (!file->temporary.empty()) DeleteFileA(file->temporary.c_str());
    delete file;
}

File* fileCreateBeside(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    const FileKind kind = fileKind(name);
    if (kind == FileKind::kOther) return nullptr;
    const std::string final = name;
    for (unsigned attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string temporary = temporaryNameBeside(final, GetCurrentProcessId(), attempt);
        const HANDLE handle = CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            if (opensAsDiskFile(handle)) return new File{handle, temporary, final};
            CloseHandle(handle);  // a reserved device name ("NUL.x" is NUL): nothing to rename
            return nullptr;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return nullptr;
    }
    return nullptr;
}

bool fileCommit(File* file) {
    if (file == nullptr) return false;
    if (file->temporary.empty()) {
        fileClose(file);
        return false;
    }
    const bool flushed = FlushFileBuffers(file->handle) != 0;
    const bool closed = CloseHandle(file->handle) != 0;
    const bool committed = flushed && closed && moveReplacing(file->temporary.c_str(), file->final.c_str());
    if (!committed) DeleteFileA(file->temporary.c_str());
    delete file;
    return committed;
}

}  // namespace platform
