// Opening driver devices, the one synchronous transfer (a completion-routine read or write followed by an
// alertable wait until its completion has run) and device control calls.
#include <cstdio>
#include <new>

#include "channel/kxtl.h"
#include "channel/lock_guard.h"
#include "platform/platform.h"

namespace {

// Room for any route's device name and for the plain file names the tool opens.
constexpr std::uint32_t kDeviceNameCapacity = 1024;

// Open modes 1..8: creation disposition in pairs, odd modes unshared, even modes shared for both.
constexpr platform::Disposition kModeDisposition[] = {
    platform::Disposition::kCreateNew,
    platform::Disposition::kCreateAlways,
    platform::Disposition::kOpenExisting,
    platform::Disposition::kOpenAlways,
};

// Buffering types 1..3.
constexpr std::uint32_t kBufferingFlags[] = {0, platform::kDeviceWriteThrough, platform::kDeviceNoBuffering};

// The transfer completion context lives on the heap for the length of one transfer.
struct TransferContext {
    platform::EventHandle event;
    std::uint32_t status;
    bool finished;
};

// Shared by every transfer; safe because at most one transfer is outstanding at a time.
platform::EventHandle transferEvent = 0;

std::uint32_t statusOfError(std::uint32_t errorCode) {
    if (errorCode == 0) return KX_STS_SUCCESS;
    if (errorCode == 38) return KX_STS_EOF;  // ERROR_HANDLE_EOF
    return KX_STS_FAILURE;
}

// The byte count is not reported: a successful transfer is taken to have moved the whole length.
void transferFinished(std::uint32_t errorCode, std::uint32_t byteCount, void* context) {
    (void)byteCount;
    auto* transfer = static_cast<TransferContext*>(context);
    transfer->status = statusOfError(errorCode);
    transfer->finished = true;
    platform::eventSet(transfer->event);
}

// Transfer errors go straight to standard output, not to the log file.
void printStartFailure(bool isRead, std::uint32_t errorCode) {
    char message[80];
    const int length =
        std::snprintf(message, sizeof(message),
                      isRead ? "Read from file failed, error=%d\n" : "Write to file failed, error=%d\n",
                      static_cast<int>(errorCode));
    if (length > 0) platform::consoleWrite(message, static_cast<std::size_t>(length));
}

}  // namespace

std::uint32_t KXTL_OpenDevice(const char* path, std::uint32_t mode, std::uint32_t bufferingType) {
    if (mode < 1 || mode > 8 || bufferingType < 1 || bufferingType > 3) return 0;
    char name[kDeviceNameCapacity];
    if (!KXTL_DeviceName(path, name, sizeof(name))) return 0;

    const platform::Disposition disposition = kModeDisposition[(mode - 1) / 2];
    const std::uint32_t share =
        mode % 2 == 0 ? platform::kShareRead | platform::kShareWrite : platform::kShareNone;
    const std::uint32_t flags = platform::kDeviceOverlapped | kBufferingFlags[bufferingType - 1];
    const platform::DeviceHandle handle = platform::deviceOpen(name, disposition, share, flags);
    // Callers keep handles in 32-bit fields; both platforms hand out handles that fit.
    if (handle > UINT32_MAX) {
        platform::deviceClose(handle);
        return 0;
    }
    return static_cast<std::uint32_t>(handle);
}

std::uint32_t KXTL_DeviceIo(std::uint32_t direction, std::uint32_t handle, void* buffer, std::uint64_t offset,
                            std::uint32_t length) {
    if (KXTL_IsTracked(buffer, length) == 0) return KXTL_STS_INVALID_BUFFER;
    const bool isRead = direction == KXTL_READ;

    // The lock is re-entrant and request builders already hold it; taking it here keeps the shared event
    // to one transfer at a time for any other caller too.
    KXTL_LockGuard lock;
    if (transferEvent == 0) transferEvent = platform::eventCreate(true);
    if (transferEvent == 0) return KX_STS_FAILURE;
    auto* transfer = new (std::nothrow) TransferContext{transferEvent, KX_STS_FAILURE, false};
    if (transfer == nullptr) return KX_STS_FAILURE;
    platform::eventReset(transferEvent);

    const std::uint32_t refusal =
        platform::deviceStartTransfer(handle, isRead, buffer, length, offset, transferFinished, transfer);
    if (refusal != 0) {
        printStartFailure(isRead, refusal);
        delete transfer;
        return KX_STS_FAILURE;
    }

    while (!transfer->finished) {
        const platform::WaitResult waited = platform::waitAlertable(transferEvent);
        if (waited == platform::WaitResult::kFailed) {
            // The completion may still run later and will write to the context, so it is left to it.
            return KX_STS_FAILURE;
        }
        // Set by someone else before this transfer finished: wait again for the completion itself.
        if (waited == platform::WaitResult::kSignalled && !transfer->finished)
            platform::eventReset(transferEvent);
    }
    const std::uint32_t status = transfer->status;
    delete transfer;
    return status;
}

void KXTL_CloseDevice(std::uint32_t handle) {
    if (handle != 0) platform::deviceClose(handle);
}

std::uint32_t KXTL_OpenControlDevice(const char* deviceName, std::uint32_t* systemError) {
    *systemError = 0;
    const platform::DeviceHandle handle =
        platform::deviceOpen(deviceName, platform::Disposition::kOpenExisting, platform::kShareNone, 0);
    if (handle == 0) {
        *systemError = platform::deviceOpenError();
        return 0;
    }
    if (handle > UINT32_MAX) {
        platform::deviceClose(handle);
        return 0;
    }
    return static_cast<std::uint32_t>(handle);
}

std::uint32_t KXTL_DeviceControl(std::uint32_t handle, std::uint32_t code, unsigned char* block,
                                 std::uint32_t length, std::uint32_t* systemError) {
    std::uint32_t returned = 0;
    *systemError = platform::deviceControl(handle, code, block, length, block, length, &returned);
    return *systemError == 0 ? KX_STS_SUCCESS : KX_STS_FAILURE;
}
