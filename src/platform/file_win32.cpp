// Plain files on Windows, through CreateFileA/ReadFile/WriteFile: writes go straight to the file, unbuffered
// by the tool, and bytes are written as given (no line-end translation).
#include <windows.h>

#include "platform/platform.h"

namespace platform {

struct File {
    HANDLE handle;
};

File* fileOpen(const char* name, FileMode mode) {
    if (name == nullptr) return nullptr;
    const bool reading = mode == FileMode::kRead;
    const HANDLE handle =
        CreateFileA(name, reading ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    reading ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return new File{handle};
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
    delete file;
}

bool fileSync(File* file) {
    return file != nullptr && FlushFileBuffers(file->handle) != 0;
}

bool fileReplace(const char* from, const char* to) {
    return from != nullptr && to != nullptr &&
           MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool fileRemove(const char* name) {
    return name != nullptr && DeleteFileA(name) != 0;
}

}  // namespace platform
