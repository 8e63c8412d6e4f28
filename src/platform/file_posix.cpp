// Plain files on POSIX hosts, through file descriptors: writes go straight to the file, unbuffered.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/temporary_name.h"

namespace platform {

// A file from fileOpen leaves both names empty. A nonempty temporary marks an uncommitted copy,
// which fileClose removes.
struct File {
    int descriptor;
    std::string temporary;  // a file from fileCreateBeside: its own name until committed, then empty
    std::string final;      // ... and the name it takes
};

namespace {

// An open interrupted by a signal is retried. O_CLOEXEC keeps the descriptor out of programs this
// process executes. Mode 0666, reduced by the umask, applies only when O_CREAT creates the file.
int openRetrying(const char* name, int flags) {
    int descriptor = -1;
    do {
        descriptor = open(name, flags | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

}  // namespace

// Write mode creates the file or empties an existing one. Read mode opens without blocking,
// refuses anything that fstat does not report as a regular file, and then restores blocking reads.
File* fileOpen(const char* name, FileMode mode) {
    if (name == nullptr) return nullptr;
    if (mode == FileMode::kWriteTruncate) {
        const int descriptor = openRetrying(name, O_WRONLY | O_CREAT | O_TRUNC);
        return descriptor < 0 ? nullptr : new File{descriptor, {}, {}};
    }
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever if none comes.
    const int descriptor = openRetrying(name, O_RDONLY | O_NONBLOCK);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    // Clearing O_NONBLOCK makes later reads behave like those of an ordinary blocking open.
    if (flags != -1) (void)fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    return new File{descriptor, {}, {}};
}

FileKind fileKind(const char* name) {
    struct stat status {};
    if (name == nullptr || stat(name, &status) != 0) return FileKind::kMissing;
    return S_ISREG(status.st_mode) ? FileKind::kRegular : FileKind::kOther;
}

// Issues one read, which may return fewer bytes than asked. The result is 0 at end of file and -1
// on error. A read cut short by a signal is retried.
long fileRead(File* file, void* buffer, std::size_t length) {
    if (file == nullptr) return -1;
    ssize_t count = 0;
    do {
        count = read(file->descriptor, buffer, length);
    } while (count < 0 && errno == EINTR);
    return count < 0 ? -1 : static_cast<long>(count);
}

// Partial writes are continued until every byte is written. The result is the whole length or -1.
// A write that moves zero bytes counts as failure, so the loop cannot spin.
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
    // Removing the uncommitted copy leaves the final name exactly as it was before
    // fileCreateBeside.
    if (!file->temporary.empty()) unlink(file->temporary.c_str());
    delete file;
}

File* fileCreateBeside(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    std::string final = name;
    struct stat status {};
    // stat follows links, so a link to a regular file passes this check. A name that does not
    // exist yet is used as given.
    if (stat(name, &status) == 0) {
        if (!S_ISREG(status.st_mode)) return nullptr;
        // A link keeps pointing where it did: the file it names is the one replaced.
        char resolved[PATH_MAX];
        if (realpath(name, resolved) == nullptr) return nullptr;
        final = resolved;
    }
    for (unsigned attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string temporary =
            temporaryNameBeside(final, static_cast<unsigned long>(getpid()), attempt);
        const int descriptor = openRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL);
        if (descriptor >= 0) return new File{descriptor, temporary, final};
        // Only a name that is already taken leads to the next attempt. Any other error, such as a
        // missing folder, ends the search at once.
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

// The data is flushed to disk before the close and the rename, so the final name never refers to
// contents that are not yet stored. On any failure the copy is removed and the old file is kept.
// The File is freed on every path.
bool fileCommit(File* file) {
    if (file == nullptr) return false;
    if (file->temporary.empty()) {
        fileClose(file);
        return false;
    }
    int synced = 0;
    do {
        synced = fsync(file->descriptor);
    } while (synced != 0 && errno == EINTR);
    const bool closed = close(file->descriptor) == 0;
    file->descriptor = -1;
    bool committed = synced == 0 && closed && rename(file->temporary.c_str(), file->final.c_str()) == 0;
    if (!committed) unlink(file->temporary.c_str());
    delete file;
    return committed;
}

}  // namespace platform
