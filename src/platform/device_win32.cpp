// Devices on Windows: CreateFileA, completion-routine transfers (ReadFileEx/WriteFileEx), manual-reset
// events, alertable waits and DeviceIoControl.
#include <windows.h>

#include <new>

#include "platform/platform.h"

namespace platform {
namespace {

// Each deviceOpen on a thread overwrites this value, with 0 on success and GetLastError's code on
// failure, so deviceOpenError reports only the calling thread's most recent open.
thread_local std::uint32_t lastOpenError = 0;

// Device and event handles carry a HANDLE's bits unchanged, so converting back needs only a cast.
HANDLE toHandle(std::uintptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// The final return covers a value outside the enumerators, which then opens an existing device.
DWORD creationDisposition(Disposition disposition) {
    switch (disposition) {
        case Disposition::kCreateNew:
            return CREATE_NEW;
        case Disposition::kCreateAlways:
            return CREATE_ALWAYS;
        case Disposition::kOpenExisting:
            return OPEN_EXISTING;
        case Disposition::kOpenAlways:
            return OPEN_ALWAYS;
    }
    return OPEN_EXISTING;
}

// One transfer in flight. The OVERLAPPED record comes first so that the completion routine, which gets
// the record's address, finds the rest of the transfer from it.
struct PendingTransfer {
    OVERLAPPED overlapped;
    TransferCompletion completion;
    void* context;
};

// Windows runs this routine on the thread that started the transfer, inside one of its alertable
// waits. The record is freed only after the caller's completion returns, so the completion must
// not keep the OVERLAPPED address.
VOID CALLBACK transferFinished(DWORD errorCode, DWORD byteCount, LPOVERLAPPED overlapped) {
    auto* pending = reinterpret_cast<PendingTransfer*>(overlapped);
    pending->completion(errorCode, byteCount, pending->context);
    delete pending;
}

}  // namespace

// Read and write access are always both requested. Flag bits other than the three handled here are
// ignored. A failed open returns 0 and keeps the code for deviceOpenError.
DeviceHandle deviceOpen(const char* name, Disposition disposition, std::uint32_t share, std::uint32_t flags) {
    DWORD shareMode = 0;
    if ((share & kShareRead) != 0) shareMode |= FILE_SHARE_READ;
    if ((share & kShareWrite) != 0) shareMode |= FILE_SHARE_WRITE;
    DWORD attributes = 0;
    if ((flags & kDeviceOverlapped) != 0) attributes |= FILE_FLAG_OVERLAPPED;
    if ((flags & kDeviceWriteThrough) != 0) attributes |= FILE_FLAG_WRITE_THROUGH;
    if ((flags & kDeviceNoBuffering) != 0) attributes |= FILE_FLAG_NO_BUFFERING;

    HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, shareMode, nullptr,
                                creationDisposition(disposition), attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        lastOpenError = GetLastError();
        return 0;
    }
    // Clearing the code on success stops a later deviceOpenError from reporting an earlier
    // failure.
    lastOpenError = 0;
    return reinterpret_cast<std::uintptr_t>(handle);
}

std::uint32_t deviceOpenError() {
    return lastOpenError;
}

void deviceClose(DeviceHandle device) {
    if (device != 0) CloseHandle(toHandle(device));
}

// A return of 0 means the transfer has started. From then on the system holds pending until
// transferFinished frees it, and buffer must stay valid until the completion runs. Any other
// return is an error code, and in that case the completion never runs.
std::uint32_t deviceStartTransfer(DeviceHandle device, bool isRead, void* buffer, std::uint32_t length,
                                  std::uint64_t offset, TransferCompletion completion, void* context) {
    auto* pending = new (std::nothrow) PendingTransfer{};
    if (pending == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    // The 64-bit offset is split into two halves: 0x100000200 gives Offset 0x200 and OffsetHigh 1.
    pending->overlapped.Offset = static_cast<DWORD>(offset);
    pending->overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    pending->completion = completion;
    pending->context = context;

    const BOOL started =
        isRead ? ReadFileEx(toHandle(device), buffer, length, &pending->overlapped, transferFinished)
               : WriteFileEx(toHandle(device), buffer, length, &pending->overlapped, transferFinished);
    if (!started) {
        const DWORD error = GetLastError();
        delete pending;
        // A code is always nonzero here, so a failed start is never mistaken for the 0 that means
        // started.
        return error != 0 ? error : ERROR_GEN_FAILURE;
    }
    return 0;
}

// Looks synchronous to the caller, because a pending request is waited on until it finishes. The
// byte count is written only on success and stays 0 on any error.
std::uint32_t deviceControl(DeviceHandle device, std::uint32_t code, const void* input,
                            std::uint32_t inputLength, void* output, std::uint32_t outputLength,
                            std::uint32_t* bytesReturned) {
    if (bytesReturned != nullptr) *bytesReturned = 0;
    // An OVERLAPPED record with its own event serves handles opened with and without overlapped access.
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (overlapped.hEvent == nullptr) return GetLastError();

    DWORD returned = 0;
    DWORD error = 0;
    if (!DeviceIoControl(toHandle(device), code, const_cast<void*>(input), inputLength, output, outputLength,
                         &returned, &overlapped)) {
        error = GetLastError();
        if (error == ERROR_IO_PENDING) {
            error = GetOverlappedResult(toHandle(device), &overlapped, &returned, TRUE) ? 0 : GetLastError();
        }
    }
    // The event is closed on every path once the request has finished, so it cannot outlive the
    // OVERLAPPED record on the stack.
    CloseHandle(overlapped.hEvent);
    if (error != 0) return error;
    if (bytesReturned != nullptr) *bytesReturned = returned;
    return 0;
}

// The event is manual-reset: it stays signalled until eventReset. A failed CreateEventA yields a
// null handle, which the caller receives as 0.
EventHandle eventCreate(bool signalled) {
    HANDLE event = CreateEventA(nullptr, TRUE, signalled ? TRUE : FALSE, nullptr);
    return reinterpret_cast<std::uintptr_t>(event);
}

void eventSet(EventHandle event) {
    SetEvent(toHandle(event));
}

void eventReset(EventHandle event) {
    ResetEvent(toHandle(event));
}

// The wait is alertable, so completion routines queued to this thread run inside it.
// WAIT_IO_COMPLETION means the event was not examined, so the caller waits again.
WaitResult waitAlertable(EventHandle event) {
    switch (WaitForSingleObjectEx(toHandle(event), INFINITE, TRUE)) {
        case WAIT_OBJECT_0:
            return WaitResult::kSignalled;
        case WAIT_IO_COMPLETION:
            return WaitResult::kCompletionRan;
        default:
            return WaitResult::kFailed;
    }
}

}  // namespace platform
