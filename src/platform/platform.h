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

// Makes a write to a console pipe whose reader has gone fail with an error instead of ending the process,
// so that everything after it (the log file copy above all) still happens.
void consoleIgnoreBrokenPipe();

// Writes length bytes to standard output, or to the console sink while one is installed. Returns the count
// written, or -1 on failure.
long consoleWrite(const char* text, std::size_t length);

// What receives the console's text in place of standard output: tests install one to compare what the
// tool printed, from whichever layer printed it. Its write returns what consoleWrite returns.
class ConsoleSink {
  public:
    virtual long write(const char* text, std::size_t length) = 0;

  protected:
    ~ConsoleSink() = default;
};

// Installs sink (nullptr: standard output again) and returns the one it replaces.
ConsoleSink* setConsoleSink(ConsoleSink* sink);

// Waits up to milliseconds for a key press on the console; consumes it and returns true, or returns
// false when the time has passed. When standard input is not a console (or has reached its end), waits
// the whole time and returns false. Returns false at once when a stop request has arrived (see
// catchStopRequests). Costs one wake-up per call, not one per slice, so that long idle waits stay cheap.
bool consoleWaitForKey(std::uint32_t milliseconds);

// Reads one line from standard input into buffer, without its line end, cut to capacity - 1 characters and
// NUL-terminated; the rest of a longer line is consumed. Returns false at end of input or on error.
[[nodiscard]] bool consoleReadLine(char* buffer, std::size_t capacity);

// What ended a wait for the user to end something the tool keeps doing until told (a disk blinking).
enum class UserWaitEnd {
    kKeyPressed,     // a key on the console (consumed)
    kInputEnded,     // standard input is not a console and reached its end, or is closed or unreadable
    kStopRequested,  // a stop request noted since catchStopRequests
    kTimedOut,
};

// Waits up to milliseconds for the user to end it: a key press when standard input is a console; the end
// of standard input when it is not (what arrives before the end is read and dropped, so `sleep 30 | vezer
// ...` ends after 30 seconds); or a stop request. Returns the first of them, or kTimedOut.
[[nodiscard]] UserWaitEnd consoleWaitForUser(std::uint32_t milliseconds);

// ---------------------------------------------------------------------------------------------------------
// Stop requests: an interrupt (Ctrl-C), a termination request (SIGTERM, and SIGHUP when the terminal
// goes), on Windows also the console's close, a log-off or a shutdown
// ---------------------------------------------------------------------------------------------------------

// From catchStopRequests on, a stop request does not end the process at once: it is noted, stopRequested
// tells of it and a consoleWaitForKey or consoleWaitForUser in progress returns, so that the caller can
// finish or undo what must not be cut off (a mail on its way, the state file, a disk left blinking, a
// half-written file). System calls under way are resumed, not cut off. A request the process was started
// to ignore stays ignored (nohup, a background job). A second interrupt or termination request while one
// is noted ends the process at once; a hang-up (on Windows the console's close, a log-off or a shutdown)
// does not, as the terminal's going may be told twice (by the shell and by the system). On Windows the
// console's close, log-off and shut-down events end the process as soon as their handler returns, so the
// handler waits until the process ends (by releaseStopRequests or by its exit), within the time the system
// allows. A call while stop requests are caught does nothing.
void catchStopRequests();

// True once a stop request has arrived since catchStopRequests.
[[nodiscard]] bool stopRequested();

// Ends the catch: stop requests end the process at once again. A request noted meanwhile then ends the
// process as it would have ended it without the catch, so that a script sees an interrupted or terminated
// program; without one, nothing else happens. A command that rather ends as it chooses after a stop
// request (follow mode: exit status 0) does not release.
void releaseStopRequests();

// ---------------------------------------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------------------------------------

struct LocalTime {
    int year;              // four digits
    int month;             // 1..12
    int day;               // 1..31
    int hour;              // 0..23
    int minute;            // 0..59
    int second;            // 0..59
    int weekday;           // 0 = Sunday .. 6 = Saturday
    int millisecond;       // 0..999
    int utcOffsetMinutes;  // local time minus coordinated universal time, in minutes (+60 for UTC+1)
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
    kRead,           // existing regular file, read only
    kWriteTruncate,  // created or truncated, write only, unbuffered
};

// Opens name; returns nullptr on failure. For kRead, anything but a regular file (a FIFO, a device, a
// folder) is refused at once: nothing waits for a writer that may never come.
[[nodiscard]] File* fileOpen(const char* name, FileMode mode);

enum class FileKind { kMissing, kRegular, kOther };

// What name is: missing (or not reachable), a regular file, or anything else. For messages only: a
// refusal must come from the open itself, as the name may change in between.
FileKind fileKind(const char* name);

// Returns the count of bytes read (0 at end of file), or -1 on failure.
[[nodiscard]] long fileRead(File* file, void* buffer, std::size_t length);

// Writes all length bytes. Returns length, or -1 on failure.
[[nodiscard]] long fileWrite(File* file, const void* data, std::size_t length);

// Closes and releases file; nullptr is ignored. A file from fileCreateBeside that was not committed is
// removed: it never appears under its final name.
void fileClose(File* file);

// Files written whole: the data go to a new file beside the final name, which takes that name only once
// it is complete, so that a reader never sees part of it and a failure leaves no part behind.
//
// Creates an empty file for writing in the folder of name, under a name of its own that no file had.
// Returns nullptr when name exists as something other than a regular file (a device, a FIFO, a folder:
// nothing would replace those) or the file cannot be made. On POSIX hosts a symbolic link to a regular
// file stays a link: the file it points to is the one replaced.
[[nodiscard]] File* fileCreateBeside(const char* name);

// Puts the data of file (from fileCreateBeside) on the disk, closes it and gives it its final name,
// replacing the file of that name. Releases file in every case. Returns false, removing the new file,
// when any step fails.
[[nodiscard]] bool fileCommit(File* file);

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
[[nodiscard]] DeviceHandle deviceOpen(const char* name, Disposition disposition, std::uint32_t share,
                                      std::uint32_t flags);

// The Win32 error code of this thread's last failed deviceOpen (2 when the device does not exist); 0 after
// a successful one.
std::uint32_t deviceOpenError();

void deviceClose(DeviceHandle device);

// Called on the thread that started the transfer, during one of its alertable waits, with the Win32 error
// code of the finished transfer (0 success, 38 end of file, ...) and the byte count moved.
using TransferCompletion = void (*)(std::uint32_t errorCode, std::uint32_t byteCount, void* context);

// Starts one read (isRead) or write of length bytes at byte offset. Returns 0 when the transfer was
// started; its completion then runs during a later alertable wait. Otherwise returns the Win32 error code
// of the refusal, and the completion never runs.
[[nodiscard]] std::uint32_t deviceStartTransfer(DeviceHandle device, bool isRead, void* buffer,
                                                std::uint32_t length, std::uint64_t offset,
                                                TransferCompletion completion, void* context);

// Sends device control code with an input block and an output block. Returns 0 on success, else the Win32
// error code. *bytesReturned receives the count of output bytes written (0 on failure).
[[nodiscard]] std::uint32_t deviceControl(DeviceHandle device, std::uint32_t code, const void* input,
                                          std::uint32_t inputLength, void* output, std::uint32_t outputLength,
                                          std::uint32_t* bytesReturned);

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

// ---------------------------------------------------------------------------------------------------------
// Host: the system directory, drive types, file search with attributes and times, version resources
// ---------------------------------------------------------------------------------------------------------

// Copies the system directory (for example C:\Windows\System32) into buffer, NUL-terminated. Returns
// false, leaving buffer empty, when there is none or it does not fit in capacity - 1 characters.
[[nodiscard]] bool systemDirectory(char* buffer, std::size_t capacity);

// True when the drive of root (for example "C:\\") is a fixed disk.
bool driveIsFixed(const char* root);

// A file time in coordinated universal time.
struct FileTime {
    int year;
    int month;  // 1..12
    int day;    // 1..31
    int hour;
    int minute;
    int second;
    int millisecond;
};

struct FoundFile {
    char name[260];            // the name within its directory, NUL-terminated
    std::uint32_t attributes;  // Windows file attribute bits (0x10 directory, 0x20 archive, ...)
    FileTime creation;
    FileTime lastAccess;
    FileTime lastWrite;
    std::uint64_t size;
};

struct FileSearch;  // opaque, owned by the caller until fileSearchClose

// Starts a search for pattern, a Windows path whose last component may hold the wildcards * and ?
// (for example C:\Windows\System32\drivers\rorudo.sys). Fills first and returns the search, or returns
// nullptr when nothing matches.
[[nodiscard]] FileSearch* fileSearchFirst(const char* pattern, FoundFile* first);

// Fills next with the following match and returns true; false when there is none left.
[[nodiscard]] bool fileSearchNext(FileSearch* search, FoundFile* next);

// Ends the search; nullptr is ignored.
void fileSearchClose(FileSearch* search);

// The version resource of a file, as the system returns it.
struct VersionInfo;  // opaque, owned by the caller until versionInfoClose

// Reads the version resource of the file at path (a Windows path). Returns nullptr when the file is
// missing or has no version resource.
[[nodiscard]] VersionInfo* versionInfoOpen(const char* path);

// The first entry of the translation table ("\VarFileInfo\Translation") as language << 16 | code page,
// the form in which string tables are named. Returns false when the table is missing or empty.
[[nodiscard]] bool versionInfoTranslation(const VersionInfo* info, std::uint32_t* languageCodePage);

// Looks up sub-block (for example "\StringFileInfo\040904b0\ProductVersion") and copies its text into
// buffer, cut to capacity - 1 characters and NUL-terminated. Returns false when the value is missing.
[[nodiscard]] bool versionInfoString(const VersionInfo* info, const char* subBlock, char* buffer,
                                     std::size_t capacity);

void versionInfoClose(VersionInfo* info);

// Turns off (enabled false) or back on the file-system redirection that a 32-bit process sees on a
// 64-bit system; does nothing where there is no such redirection.
void fileSystemRedirection(bool enabled);

// ---------------------------------------------------------------------------------------------------------
// Network: IPv4 name resolution and one TCP stream at a time, for the mail client
// ---------------------------------------------------------------------------------------------------------

struct Ipv4Address {
    std::uint8_t bytes[4];  // in dotted order: 127.0.0.1 is {127, 0, 0, 1}
};

// Resolves a host name to its first IPv4 address. Returns false when the resolver knows none.
[[nodiscard]] bool resolveHostName(const char* name, Ipv4Address* address);

// The canonical name the resolver gives for this computer's own host name, cut to capacity - 1
// characters and NUL-terminated. Falls back to the plain host name when the resolver has no canonical
// one. Returns false, leaving buffer empty, when the computer has no name.
[[nodiscard]] bool localCanonicalHostName(char* buffer, std::size_t capacity);

// An open TCP connection; kNoSocket is none.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// Connects to address:port, giving up after timeoutMilliseconds, and sets the connection's send and
// receive time-outs to the same value. Returns kNoSocket on any failure.
SocketHandle tcpConnect(const Ipv4Address& address, std::uint16_t port, std::uint32_t timeoutMilliseconds);

// Sends all length bytes (several system calls when the system takes fewer). Returns the count sent:
// length on success, less when the connection failed or the send time-out passed.
[[nodiscard]] std::size_t tcpSend(SocketHandle socket, const void* data, std::size_t length);

// One receive of at most length bytes. Returns the count received, 0 when the peer closed the
// connection, -1 on failure or when the receive time-out passed.
[[nodiscard]] long tcpReceive(SocketHandle socket, void* buffer, std::size_t length);

// Closes the connection; kNoSocket is ignored.
void tcpClose(SocketHandle socket);

// ---------------------------------------------------------------------------------------------------------
// Processes and the computer's identity
// ---------------------------------------------------------------------------------------------------------

// A variable added to a started program's environment: name and value as UTF-8 text.
struct EnvironmentEntry {
    const char* name;
    const char* value;
};

// Starts the program at path (which must name the file: no search of the command path is made, and no
// shell reads the words) with arguments[0..count) as its argument vector, arguments[0] being the
// program's own name, and does not wait for it. The program gets this process's environment with the
// entries environment[0..environmentCount) added (replacing variables of the same name). Returns true
// when the program was started.
[[nodiscard]] bool startProgram(const char* path, const char* const* arguments, std::size_t count,
                                const EnvironmentEntry* environment = nullptr,
                                std::size_t environmentCount = 0);

// True when path is absolute on this system ("C:\x", "\\server\x" on Windows; "/x" on POSIX).
bool pathIsAbsolute(const char* path);

// The directory that holds the running executable, with its trailing separator ("C:\\tools\\" or
// "/usr/bin/"). Returns false, leaving buffer empty, when it cannot be found or does not fit in
// capacity - 1 characters.
[[nodiscard]] bool executableDirectory(char* buffer, std::size_t capacity);

// The computer's name as Windows gives it, its NetBIOS name: upper case, at most 15 characters (on POSIX
// the host name's first label in that form, platform/computer_name.h), cut to capacity - 1 characters and
// NUL-terminated. Returns false, leaving buffer empty, when there is none.
[[nodiscard]] bool computerName(char* buffer, std::size_t capacity);

// ---------------------------------------------------------------------------------------------------------
// The host's own log, for the one long-running command (follow mode)
// ---------------------------------------------------------------------------------------------------------

enum class HostLogLevel { kError, kInformation };

// Writes one line of text to the host's own log, not through the driver, so that it works while the
// driver does not answer: syslog(3) on POSIX (identity "vezer", facility daemon), the Application event
// log on Windows (source "vezer"). A log that cannot be written is passed over: neither syslog(3) nor a
// service that is down gives the caller anything to do about it.
void hostLogWrite(HostLogLevel level, const char* text);

}  // namespace platform
