// Devices on POSIX hosts. A driver device name \\.\NAME is the Unix stream socket $RORUDO_DEVICE_DIR/NAME
// (default /run/rorudo), served by rorudo-sim; one open is one connection, and each transfer or device
// control call is one request frame and one reply frame (shared/device_frame.h). Any other name is a
// regular file. A transfer runs to its end inside deviceStartTransfer; its completion is queued for the
// thread's next alertable wait, as Windows queues a completion routine.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/device_queue_posix.h"
#include "platform/platform.h"
#include "shared/device_frame.h"

namespace platform {
namespace {

// Win32 error codes this backend gives besides those the socket frames carry.
constexpr std::uint32_t kErrorInvalidFunction = 1;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorNotEnoughMemory = 8;
constexpr std::uint32_t kErrorFileExists = 80;
constexpr std::uint32_t kErrorDiskFull = 112;
constexpr std::uint32_t kErrorInvalidName = 123;
constexpr std::uint32_t kErrorFilenameTooLong = 206;

constexpr char kDevicePrefix[] = "\\\\.\\";
constexpr char kDefaultDeviceDir[] = "/run/rorudo";

enum class DeviceKind { kFree, kSocket, kFile };

struct DeviceSlot {
    DeviceKind kind = DeviceKind::kFree;
    int fd = -1;  // -1 for a socket whose connection broke; its transfers are refused until it is closed
};

// A handle is its slot index plus one: small, non-zero and within 32 bits.
constexpr std::size_t kMaxDevices = 1024;
std::mutex deviceTableMutex;
DeviceSlot deviceTable[kMaxDevices];

thread_local std::uint32_t lastOpenError = 0;

bool findDevice(DeviceHandle handle, DeviceSlot* slot) {
    std::lock_guard<std::mutex> guard(deviceTableMutex);
    if (handle == 0 || handle > kMaxDevices) return false;
    const DeviceSlot& found = deviceTable[handle - 1];
    if (found.kind == DeviceKind::kFree) return false;
    *slot = found;
    return true;
}

DeviceHandle addDevice(DeviceKind kind, int fd) {
    std::lock_guard<std::mutex> guard(deviceTableMutex);
    for (std::size_t i = 0; i < kMaxDevices; ++i) {
        if (deviceTable[i].kind == DeviceKind::kFree) {
            deviceTable[i] = {kind, fd};
            return i + 1;
        }
    }
    return 0;
}

// Gives an opened descriptor its handle; a full table closes it again. Both open paths end here.
DeviceHandle registerOpened(DeviceKind kind, int fd) {
    const DeviceHandle handle = addDevice(kind, fd);
    if (handle == 0) {
        lastOpenError = kErrorTooManyOpenFiles;
        ::close(fd);
        return 0;
    }
    lastOpenError = 0;
    return handle;
}

// A connection whose framing is lost cannot carry another request: close it, keep the handle.
void breakConnection(DeviceHandle handle, int fd) {
    std::lock_guard<std::mutex> guard(deviceTableMutex);
    DeviceSlot& slot = deviceTable[handle - 1];
    if (slot.kind == DeviceKind::kSocket && slot.fd == fd) {
        ::close(fd);
        slot.fd = -1;
    }
}

std::uint32_t errorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ECONNREFUSED:
            return device_frame::kErrorFileNotFound;
        case ENOTDIR:
            return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kErrorAccessDenied;
        case EEXIST:
            return kErrorFileExists;
        case EMFILE:
        case ENFILE:
            return kErrorTooManyOpenFiles;
        case ENOMEM:
            return kErrorNotEnoughMemory;
        case ENOSPC:
            return kErrorDiskFull;
        case ENAMETOOLONG:
            return kErrorFilenameTooLong;
        case EBADF:
            return device_frame::kErrorInvalidHandle;
        case EINVAL:
            return device_frame::kErrorInvalidParameter;
        case EIO:
            return device_frame::kErrorIoDevice;
        default:
            return device_frame::kErrorGenFailure;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------------------

// NAME must be one entry of the device folder: a name that could climb out of it is refused.
bool isPlainDeviceName(const char* name) {
    if (name[0] == '\0' || std::strchr(name, '/') != nullptr) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

DeviceHandle openSocket(const char* deviceName) {
    if (!isPlainDeviceName(deviceName)) {
        lastOpenError = kErrorInvalidName;
        return 0;
    }
    const char* dir = std::getenv("RORUDO_DEVICE_DIR");
    if (dir == nullptr || dir[0] == '\0') dir = kDefaultDeviceDir;

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t dirLength = std::strlen(dir);
    const std::size_t nameLength = std::strlen(deviceName);
    if (dirLength + 1 + nameLength >= sizeof(address.sun_path)) {
        lastOpenError = kErrorFilenameTooLong;
        return 0;
    }
    std::memcpy(address.sun_path, dir, dirLength);
    address.sun_path[dirLength] = '/';
    std::memcpy(address.sun_path + dirLength + 1, deviceName, nameLength + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        lastOpenError = errorFromErrno(errno);
        return 0;
    }
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        lastOpenError = errorFromErrno(errno);
        ::close(fd);
        return 0;
    }
    return registerOpened(DeviceKind::kSocket, fd);
}

int openFlagsFor(Disposition disposition, std::uint32_t flags) {
    int openFlags = O_RDWR | O_CLOEXEC;
    switch (disposition) {
        case Disposition::kCreateNew:
            openFlags |= O_CREAT | O_EXCL;
            break;
        case Disposition::kCreateAlways:
            openFlags |= O_CREAT | O_TRUNC;
            break;
        case Disposition::kOpenExisting:
            break;
        case Disposition::kOpenAlways:
            openFlags |= O_CREAT;
            break;
    }
    // Unbuffered access has no portable POSIX form (O_DIRECT is refused by several file systems); the
    // tool's buffers are aligned either way, so it is left out. Sharing is not enforced on POSIX.
    if ((flags & kDeviceWriteThrough) != 0) openFlags |= O_DSYNC;
    return openFlags;
}

DeviceHandle openFile(const char* name, Disposition disposition, std::uint32_t flags) {
    int fd;
    do {
        fd = ::open(name, openFlagsFor(disposition, flags), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        lastOpenError = errorFromErrno(errno);
        return 0;
    }
    return registerOpened(DeviceKind::kFile, fd);
}

// ---------------------------------------------------------------------------------------------------------
// Socket frames
// ---------------------------------------------------------------------------------------------------------

// Sends every byte of the iovec parts. False when the connection is gone; never raises SIGPIPE.
bool sendAll(int fd, iovec* parts, int partCount) {
    while (partCount > 0) {
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = static_cast<std::size_t>(partCount);
        const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        auto remaining = static_cast<std::size_t>(sent);
        while (partCount > 0 && remaining >= parts->iov_len) {
            remaining -= parts->iov_len;
            ++parts;
            --partCount;
        }
        if (partCount > 0) {
            parts->iov_base = static_cast<unsigned char*>(parts->iov_base) + remaining;
            parts->iov_len -= remaining;
        }
    }
    return true;
}

// Receives exactly length bytes. False when the connection ends or fails first.
bool receiveAll(int fd, void* out, std::size_t length) {
    auto* at = static_cast<unsigned char*>(out);
    while (length > 0) {
        const ssize_t received = ::recv(fd, at, length, 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) return false;
        at += received;
        length -= static_cast<std::size_t>(received);
    }
    return true;
}

bool sendRequest(int fd, const device_frame::RequestHead& head, const void* data) {
    unsigned char encoded[device_frame::kRequestHeadSize];
    device_frame::encodeRequestHead(head, encoded);
    iovec parts[2] = {{encoded, sizeof(encoded)}, {const_cast<void*>(data), head.dataLength}};
    return sendAll(fd, parts, head.dataLength > 0 ? 2 : 1);
}

// Receives one reply frame whose data part (at most maxData bytes) goes to out. False when the connection
// ends early or the reply is malformed or longer than asked; the connection must then be dropped.
bool receiveReply(int fd, void* out, std::uint32_t maxData, device_frame::ReplyHead* head) {
    unsigned char encoded[device_frame::kReplyHeadSize];
    if (!receiveAll(fd, encoded, sizeof(encoded))) return false;
    if (!device_frame::decodeReplyHead(encoded, head)) return false;
    if (head->dataLength > maxData) return false;
    return head->dataLength == 0 || receiveAll(fd, out, head->dataLength);
}

// ---------------------------------------------------------------------------------------------------------
// Transfers
// ---------------------------------------------------------------------------------------------------------

struct Outcome {
    std::uint32_t errorCode;
    std::uint32_t byteCount;
};

// The transfer is started (its request is on the wire) before this is called; every failure from here on
// is reported through the completion.
Outcome finishSocketTransfer(DeviceHandle handle, int fd, bool isRead, void* buffer, std::uint32_t length) {
    device_frame::ReplyHead reply;
    if (!receiveReply(fd, buffer, isRead ? length : 0, &reply)) {
        breakConnection(handle, fd);
        return {device_frame::kErrorGenFailure, 0};
    }
    if (isRead) return {reply.error, reply.dataLength};
    return {reply.error, reply.error == device_frame::kErrorSuccess ? length : 0};
}

// A regular file's transfer, done at once: a read at or past the end gives end of file (38), as ReadFileEx
// reports it; a read that reaches the end part-way is a short read.
Outcome fileTransfer(int fd, bool isRead, void* buffer, std::uint32_t length, std::uint64_t offset) {
    auto* at = static_cast<unsigned char*>(buffer);
    std::uint32_t done = 0;
    while (done < length) {
        const auto position = static_cast<off_t>(offset + done);
        const ssize_t moved = isRead ? ::pread(fd, at + done, length - done, position)
                                     : ::pwrite(fd, at + done, length - done, position);
        if (moved < 0) {
            if (errno == EINTR) continue;
            return {errorFromErrno(errno), done};
        }
        if (moved == 0) break;
        done += static_cast<std::uint32_t>(moved);
    }
    if (isRead && done == 0 && length > 0) return {device_frame::kErrorHandleEof, 0};
    if (!isRead && done < length) return {kErrorDiskFull, done};
    return {device_frame::kErrorSuccess, done};
}

}  // namespace

DeviceHandle deviceOpen(const char* name, Disposition disposition, std::uint32_t share, std::uint32_t flags) {
    (void)share;
    if (name == nullptr) {
        lastOpenError = kErrorInvalidName;
        return 0;
    }
    const std::size_t prefixLength = sizeof(kDevicePrefix) - 1;
    if (std::strncmp(name, kDevicePrefix, prefixLength) == 0) return openSocket(name + prefixLength);
    return openFile(name, disposition, flags);
}

std::uint32_t deviceOpenError() {
    return lastOpenError;
}

void deviceClose(DeviceHandle device) {
    std::lock_guard<std::mutex> guard(deviceTableMutex);
    if (device == 0 || device > kMaxDevices) return;
    DeviceSlot& slot = deviceTable[device - 1];
    if (slot.kind == DeviceKind::kFree) return;
    if (slot.fd >= 0) ::close(slot.fd);
    slot = DeviceSlot{};
}

std::uint32_t deviceStartTransfer(DeviceHandle device, bool isRead, void* buffer, std::uint32_t length,
                                  std::uint64_t offset, TransferCompletion completion, void* context) {
    DeviceSlot slot;
    if (!findDevice(device, &slot)) return device_frame::kErrorInvalidHandle;
    if (completion == nullptr || (buffer == nullptr && length > 0))
        return device_frame::kErrorInvalidParameter;
    if (offset > static_cast<std::uint64_t>(LLONG_MAX) - length) return device_frame::kErrorInvalidParameter;
    if (!detail::completionQueueHasRoom()) return kErrorNotEnoughMemory;

    Outcome outcome;
    if (slot.kind == DeviceKind::kFile) {
        outcome = fileTransfer(slot.fd, isRead, buffer, length, offset);
    } else {
        if (slot.fd < 0) return device_frame::kErrorGenFailure;
        if (length > device_frame::kMaxData) return device_frame::kErrorInvalidParameter;
        device_frame::RequestHead request;
        request.op = isRead ? device_frame::kOpRead : device_frame::kOpWrite;
        request.offset = offset;
        request.length = length;
        request.dataLength = isRead ? 0 : length;
        // A request that cannot be sent never started: refuse it, as a vanished device refuses the call.
        if (!sendRequest(slot.fd, request, buffer)) {
            breakConnection(device, slot.fd);
            return device_frame::kErrorGenFailure;
        }
        outcome = finishSocketTransfer(device, slot.fd, isRead, buffer, length);
    }
    detail::queueCompletion(completion, outcome.errorCode, outcome.byteCount, context);
    return device_frame::kErrorSuccess;
}

std::uint32_t deviceControl(DeviceHandle device, std::uint32_t code, const void* input,
                            std::uint32_t inputLength, void* output, std::uint32_t outputLength,
                            std::uint32_t* bytesReturned) {
    if (bytesReturned != nullptr) *bytesReturned = 0;
    DeviceSlot slot;
    if (!findDevice(device, &slot)) return device_frame::kErrorInvalidHandle;
    if (slot.kind == DeviceKind::kFile) return kErrorInvalidFunction;
    if (slot.fd < 0) return device_frame::kErrorGenFailure;
    if ((input == nullptr && inputLength > 0) || (output == nullptr && outputLength > 0) ||
        inputLength > device_frame::kMaxData || outputLength > device_frame::kMaxData) {
        return device_frame::kErrorInvalidParameter;
    }

    device_frame::RequestHead request;
    request.op = device_frame::kOpControl;
    request.length = outputLength;
    request.code = code;
    request.dataLength = inputLength;
    device_frame::ReplyHead reply;
    if (!sendRequest(slot.fd, request, input) || !receiveReply(slot.fd, output, outputLength, &reply)) {
        breakConnection(device, slot.fd);
        return device_frame::kErrorGenFailure;
    }
    if (reply.error != device_frame::kErrorSuccess) return reply.error;
    if (bytesReturned != nullptr) *bytesReturned = reply.dataLength;
    return device_frame::kErrorSuccess;
}

}  // namespace platform
