// Plain files on POSIX hosts, through file descriptors: writes go straight to the file, unbuffered.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <cerrno>

#include "platform/platform.h"

namespace platform {

struct File {
    int descriptor;
};

File* fileOpen(const char* name, FileMode mode) {
    if (name == nullptr) return nullptr;
    const int flags = mode == FileMode::kRead ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    int descriptor = -1;
    do {
        descriptor = open(name, flags | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return nullptr;
    return new File{descriptor};
}

long fileRead(File* file, void* buffer, std::size_t length) {
    if (file == nullptr) return -1;
    ssize_t count = 0;
    do {
        count = read(file->descriptor, buffer, length);
    } while (count < 0 && errno == EINTR);
    return count < 0 ? -1 : static_cast<long>(count);
}

long fileWrite(File* file, const void* data, std::size_t length) {
    if (file == nullptr) return -1;
    const char* next = static_cast<const char*>(data);
    std::size_t left = length;
    while (left > 0) {
        const ssize_t count = write(file->descriptor, next, left);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return -1;
        next += count;
        left -= static_cast<std::size_t>(count);
    }
    return static_cast<long>(length);
}

void fileClose(File* file) {
    if (file == nullptr) return;
    close(file->descriptor);
    delete file;
}

bool fileSync(File* file) {
    return file != nullptr && fsync(file->descriptor) == 0;
}

bool fileReplace(const char* from, const char* to) {
    return from != nullptr && to != nullptr && rename(from, to) == 0;
}

bool fileRemove(const char* name) {
    return name != nullptr && unlink(name) == 0;
}

}  // namespace platform
