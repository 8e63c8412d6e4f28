// Every operating-system service the tool uses, at the size the tool needs it.
//
// Two backends implement this header: *_win32.cpp with the real Win32 calls, *_posix.cpp for POSIX
// hosts, where the driver's device names are served as Unix sockets by rorudo-sim. Nothing outside
// src/platform/ includes an operating-system header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// ---------------------------------------------------------------------------------------------------------
// Console
// ---------------------------------------------------------------------------------------------------------

// Makes standard output line-buffered with a two-byte buffer, so that each piece of text leaves at once.
void consoleUseLineBuffering();

// Writes length bytes to standard output. Returns the count written, or -1 on failure.
long consoleWrite(const char* text, std::size_t length);

// When a key press is waiting on the console, consumes it and returns true; otherwise returns false at
// once, without blocking. Returns false when standard input is not a console.
bool consoleKeyPressed();

// Reads one line from standard input into buffer, without its line end, cut to capacity - 1 characters and
// NUL-terminated; the rest of a longer line is consumed. Returns false at end of input or on error.
bool consoleReadLine(char* buffer, std::size_t capacity);

// ---------------------------------------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------------------------------------

struct LocalTime {
    int year;         // four digits
    int month;        // 1..12
    int day;          // 1..31
    int hour;         // 0..23
    int minute;       // 0..59
    int second;       // 0..59
    int weekday;      // 0 = Sunday .. 6 = Saturday
    int millisecond;  // 0..999
};

LocalTime localTimeNow();

// A clock that only moves forward, in milliseconds from an arbitrary start.
std::uint64_t monotonicMilliseconds();

void sleepMilliseconds(std::uint32_t milliseconds);

// ---------------------------------------------------------------------------------------------------------
// Files (plain files by name; devices are below)
// ---------------------------------------------------------------------------------------------------------

struct File;  // opaque, owned by the caller until fileClose

enum class FileMode {
    kRead,           // existing file, read only
    kWriteTruncate,  // created or truncated, write only, unbuffered
};

// Opens name; returns nullptr on failure.
File* fileOpen(const char* name, FileMode mode);

// Returns the count of bytes read (0 at end of file), or -1 on failure.
long fileRead(File* file, void* buffer, std::size_t length);

// Writes all length bytes. Returns length, or -1 on failure.
long fileWrite(File* file, const void* data, std::size_t length);

// Closes and releases file; nullptr is ignored.
void fileClose(File* file);

// ---------------------------------------------------------------------------------------------------------
// Devices: open by Windows-style name, completion-routine transfers, device control
// ---------------------------------------------------------------------------------------------------------

// An open device; 0 is no device. Values fit in 32 bits on both backends, as the driver channel keeps
// handles in 32-bit fields.
using DeviceHandle = std::uintptr_t;

enum class Disposition { kCreateNew, kCreateAlways, kOpenExisting, kOpenAlways };

enum ShareFlags : std::uint32_t { kShareNone = 0, kShareRead = 1, kShareWrite = 2 };

enum DeviceFlags : std::uint32_t {
    kDeviceOverlapped = 1,
    kDeviceWriteThrough = 2,
    kDeviceNoBuffering = 4,
};

// Opens name (for example \\.\KXConfig0) for reading and writing. Returns 0 on failure.
DeviceHandle deviceOpen(const char* name, Disposition disposition, std::uint32_t share, std::uint32_t flags);

void deviceClose(DeviceHandle device);

// Called on the thread that started the transfer, during one of its alertable waits, with the Win32 error
// code of the finished transfer (0 success, 38 end of file, ...) and the byte count moved.
using TransferCompletion = void (*)(std::uint32_t errorCode, std::uint32_t byteCount, void* context);

// Starts one read (isRead) or write of length bytes at byte offset. Returns 0 when the transfer was
// started; its completion then runs during a later alertable wait. Otherwise returns the Win32 error code
// of the refusal, and the completion never runs.
std::uint32_t deviceStartTransfer(DeviceHandle device, bool isRead, void* buffer, std::uint32_t length,
                                  std::uint64_t offset, TransferCompletion completion, void* context);

// Sends device control code with an input block and an output block. Returns 0 on success, else the Win32
// error code. *bytesReturned receives the count of output bytes written (0 on failure).
std::uint32_t deviceControl(DeviceHandle device, std::uint32_t code, const void* input, std::uint32_t inputLength,
                            void* output, std::uint32_t outputLength, std::uint32_t* bytesReturned);

// A manual-reset event; 0 is no event.
using EventHandle = std::uintptr_t;

EventHandle eventCreate(bool signalled);
void eventSet(EventHandle event);
void eventReset(EventHandle event);

enum class WaitResult {
    kSignalled,      // the event was set
    kCompletionRan,  // one or more transfer completions ran; the event may or may not be set now
    kFailed,
};

// Waits without a time-out for event, alertably: queued transfer completions of this thread run inside it.
WaitResult waitAlertable(EventHandle event);

// ---------------------------------------------------------------------------------------------------------
// The process-wide lock: re-entrant, initialised on first use, never destroyed
// ---------------------------------------------------------------------------------------------------------

void processLockEnter();
void processLockLeave();

}  // namespace platform
