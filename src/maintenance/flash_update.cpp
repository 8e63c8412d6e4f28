/*
 * Updates controller flash from an image file, one selected controller after another. flashUpdate
 * first checks every controller number. Then, for each controller, it reads the file into one
 * tracked buffer, prints the version banner before the first, and hands the buffer to
 * updateController, which starts a run with the init call. sendChunks then calls the next-chunk
 * routine once per chunk and closes the run with the finish call. Each step reports an Outcome:
 * kStop ends the whole update at once, while kFailed marks the controller and lets the next one go
 * on.
 */
#include "maintenance/flash_update.h"

#include <cstdio>
#include <cstring>

#include "api/controller_requests.h"
#include "api/firmware_image.h"
#include "api/firmware_requests.h"
#include "api/send_message.h"
#include "channel/kx_status.h"
#include "channel/tracked_block.h"
#include "config/snapshot.h"
#include "frontend/output.h"
#include "frontend/snapshot_queries.h"
#include "platform/platform.h"

namespace {

// Message codes sent to the group with the controller number: the progress one carries the rounded
// percentage step, the finished one carries nothing more.
constexpr std::uint32_t kMessageProgress = 1128;
constexpr std::uint32_t kMessageFinished = 1129;
// Progress messages go out only when the percentage enters a new multiple of 20, so a run sends at
// most five of them (20, 40, 60, 80, 100).
constexpr std::uint32_t kProgressStep = 20;

// What the chunk routine's statuses say to the user.
struct ChunkMessage {
    std::uint32_t status;
    const char* text;
};

// Statuses not listed here are printed by number in printChunkFailure.
constexpr ChunkMessage kChunkMessages[] = {
    {KX_STS_FAILURE, "\tFlash Fail!\nError: I/O failure writing to the controller\n"},
    {KXTL_STS_INVALID_PARAMETER, "\tFlash Fail!\nError: Invalid API call - called API too many times\n"},
    {KX_STS_INVALID_CORE_HANDLE, "\tFlash Fail!\nError: Handle to the core is invalid\n"},
    {KX_STS_INVALID_GENERATION_NUMBER,
     "\tFlash Fail!\nError: Config write command has an invalid generation number\n"},
};

void printChunkFailure(std::uint32_t status) {
    for (const ChunkMessage& message : kChunkMessages) {
        if (message.status == status) {
            print("%s", message.text);
            return;
        }
    }
    print("\tFlash Fail!\nError updating flash - Error: %d\n", static_cast<int>(status));
}

// Progress goes to the console only: the log file gets the verdicts, not every percentage.
void printProgress(int controller, std::uint32_t percent) {
    suspendLogCopy();
    print("\rUpdating Controller %d: [%u%%]", controller, percent);
    resumeLogCopy();
    // The progress line ends in a carriage return, not a line feed, so stdout is flushed for it to
    // show at once.
    std::fflush(stdout);
}

void printConsoleOnly(const char* text) {
    suspendLogCopy();
    print("%s", text);
    resumeLogCopy();
}

// kNotRegular is chosen only when the open fails and fileKind reports kOther for the path.
enum class FileRead { kOk, kCannotOpen, kNotRegular, kCannotRead, kTooLarge };

// Reads the whole image file into buffer (capacity bytes, cleared first so that nothing of an earlier
// image follows this one). A file above 2 MiB is refused, not cut; so is anything but a regular file (a
// FIFO would have the open wait for a writer, a device may never end).
FileRead readImageFile(const char* name, unsigned char* buffer, std::uint32_t capacity,
                       std::uint32_t* length) {
    std::memset(buffer, 0, capacity);
    platform::File* file = platform::fileOpen(name, platform::FileMode::kRead);
    if (file == nullptr)
        return platform::fileKind(name) == platform::FileKind::kOther ? FileRead::kNotRegular
                                                                      : FileRead::kCannotOpen;
    std::uint32_t total = 0;
    FileRead result = FileRead::kOk;
    for (;;) {
        // One byte beyond the limit tells an oversized file from one of exactly 2 MiB.
        const long got = platform::fileRead(file, buffer + total, kMaxImageFileSize + 1 - total);
        // A failed read gives kCannotRead even when bytes arrived before it. The buffer must hold
        // kMaxImageFileSize + 1 bytes, which is why flashUpdate asks for room for that many.
        if (got < 0) {
            result = FileRead::kCannotRead;
            break;
        }
        if (got == 0) break;
        total += static_cast<std::uint32_t>(got);
        // A file of exactly kMaxImageFileSize bytes fills total to the limit; the next one-byte
        // read then returns 0 and the result stays kOk. One byte more makes total exceed the
        // limit.
        if (total > kMaxImageFileSize) {
            result = FileRead::kTooLarge;
            break;
        }
    }
    platform::fileClose(file);
    // An empty file is reported as unreadable rather than passed on as an image of length 0.
    if (result == FileRead::kOk && total == 0) result = FileRead::kCannotRead;
    *length = total;
    return result;
}

bool isLsiFirmware(const unsigned char* image, std::uint32_t length) {
    return KX_IsMpi1Image(image, length) || KX_IsMpi2Image(image, length);
}

// The banner before the first controller; false when the version rule refuses the update.
bool printBanner(const ManageRequest& request, const SnapshotController& controller,
                 const unsigned char* image, std::uint32_t length) {
    const bool force = (request.flashFlags & kFlashForce) != 0;
    const auto count = static_cast<unsigned>(request.controllerCount);
    const std::int32_t flashNumber = request.number;
    // Flash numbers 1 and 15 take the firmware version rule. With the force flag, any image is
    // treated this way and the rule is skipped. Equal versions are refused too: running 01020300
    // with file 01020300 prints the error.
    if ((flashNumber == 1 || flashNumber == 15) && (isLsiFirmware(image, length) || force)) {
        const std::uint32_t fileVersion = KX_ImageFileVersion(image, length);
        const std::uint32_t running = runningFirmwareVersion(controller.BiosBuild);
        if (!force && running >= fileVersion) {
            print("\nError: Not updating firmware to previous or current version\n");
            print("Current version: %08x, file \"%s\" version: %08x\n", running, request.flashFileName,
                  fileVersion);
            print("Use -ff to override\n");
            return false;
        }
        print("\nUpdating %u controllers from LSI FW version %08x to %08x\n", count, running, fileVersion);
    } else if (flashNumber == 2 && (force || KX_IsLsiBiosImage(image, length))) {
        print("\nUpdating %u controllers with LSI BIOS\n", count);
    } else {
        // The version name is copied byte by byte, bounded by both the name size and the image
        // length, so a short image gives a shorter or empty name; the extra zero byte ends the
        // string.
        char version[KX_VERSION_NAME_SIZE + 1] = {};
        for (std::uint32_t i = 0; i < KX_VERSION_NAME_SIZE && KX_VERSION_NAME_OFFSET + i < length; ++i)
            version[i] = static_cast<char>(image[KX_VERSION_NAME_OFFSET + i]);
        print("\nUpdating %d controller(s) with firmware version <%s>\n\n", request.controllerCount, version);
    }
    print("*************************************************\n");
    print("*                                               *\n");
    print("*  WARNING! Please do not stop kxadm or reboot  *\n");
    print("*  while the update is in progress.             *\n");
    print("*                                               *\n");
    print("*************************************************\n");
    return true;
}

enum class Outcome { kUpdated, kFailed, kStop };

// Sends every chunk of a started run, then finishes it.
Outcome sendChunks(const ManageRequest& request, int controller, std::uint32_t total) {
    // The percentage is shown before chunk k is sent. With total 7: k=1 gives 14 (step 0, no
    // message), k=2 gives 28 (step 20), k=4 gives 57 (step 40 again, no message), and k=7 gives
    // 100. A total of 0 skips the loop and goes straight to the finish call.
    std::uint32_t lastStep = 0;
    for (std::uint32_t k = 1; k <= total; ++k) {
        const std::uint32_t percent = k * 100 / total;
        printProgress(controller, percent);
        const std::uint32_t step = percent / kProgressStep * kProgressStep;
        if (step != 0 && step != lastStep)
            (void)KX_ApiSendMessage(request.group, kMessageProgress, static_cast<std::uint32_t>(controller),
                                    step, 0, 0, 0, 0, 0, 0, 1);
        lastStep = step;
        const std::uint32_t status = KX_UpdateFirmwareNextChunk();
        if (status != KX_STS_SUCCESS) {
            printChunkFailure(status);
            (void)KX_UpdateFirmwareFinish();  // frees the run's blocks
            return Outcome::kStop;
        }
    }
    const std::uint32_t finished = KX_UpdateFirmwareFinish();
    // This status from the finish call means fewer chunk calls than the run expected; like a chunk
    // failure, it stops every controller.
    if (finished == KXTL_STS_INVALID_PARAMETER) {
        print("\tFlash Fail!\nError: Invalid API call - called API too few times\n");
        return Outcome::kStop;
    }
    if (finished != KX_STS_SUCCESS) {
        // The version block rewrite failed: the flash is not what the image says.
        print("\tFlash Fail!\nError updating flash - Error: %d\n", static_cast<int>(finished));
        return Outcome::kFailed;
    }
    (void)KX_ApiSendMessage(request.group, kMessageFinished, static_cast<std::uint32_t>(controller), 0, 0, 0,
                            0, 0, 0, 0, 1);
    printConsoleOnly("\tSuccess!");
    return Outcome::kUpdated;
}

Outcome updateController(const ManageRequest& request, int controller, unsigned char* image,
                         std::uint32_t length, std::uint32_t capacity) {
    const std::uint64_t key =
        KX_ApiGetControllerSerial(request.group, static_cast<std::uint32_t>(controller));
    printProgress(controller, 0);
    std::uint32_t total = 0;
    const std::uint32_t status = KX_ApiUpdateFirmwareInit(request.group, image, length, capacity, key, 1,
                                                          static_cast<std::uint32_t>(request.number), &total);
    // Buffer and checksum faults concern the file every controller is given, so they stop the
    // whole update. A device id mismatch or any other status marks only this controller as failed,
    // and the next one is tried.
    switch (status) {
        case KX_STS_SUCCESS:
            return sendChunks(request, controller, total);
        case KX_STS_INVALID_BUFFER:
            print("\tFlash Fail!\nError: Invalid flash image - %s\n", request.flashFileName);
            return Outcome::kStop;
        case KX_STS_INVALID_CHECKSUM:
            print("\tFlash Fail!\nError: Invalid file checksum - %s\n", request.flashFileName);
            return Outcome::kStop;
        case KX_STS_INVALID_PCI_ID:
            print("\tFlash Fail!\nError: Specified firmware image does not match controller type\n");
            return Outcome::kFailed;
        default:
            print("\tFlash Fail!\nError updating flash - Error: %d\n", static_cast<int>(status));
            return Outcome::kFailed;
    }
}

}  // namespace

// Reads the hex digits after the first '+' of the build string and stops at the first other
// character: "abc+1A2b-x" gives 0x1A2B. A null string, no '+' or no digit after it gives 0.
std::uint32_t runningFirmwareVersion(const char* biosBuild) {
    const char* plus = biosBuild != nullptr ? std::strchr(biosBuild, '+') : nullptr;
    if (plus == nullptr) return 0;
    std::uint32_t version = 0;
    for (const char* c = plus + 1; *c != '\0'; ++c) {
        int digit;
        if (*c >= '0' && *c <= '9')
            digit = *c - '0';
        else if (*c >= 'a' && *c <= 'f')
            digit = *c - 'a' + 10;
        else if (*c >= 'A' && *c <= 'F')
            digit = *c - 'A' + 10;
        else
            break;
        version = version * 16 + static_cast<std::uint32_t>(digit);
    }
    return version;
}

int flashUpdate(const ManageRequest& request) {
    // Room for the largest file and the move an LSI image makes inside it.
    const std::uint32_t capacity = KX_FirmwareImageRoom(kMaxImageFileSize + 1);
    TrackedBlock buffer(capacity, "FlashImage");
    if (!buffer.ok() || request.snapshot == nullptr) return 0;
    auto* image = static_cast<unsigned char*>(buffer.get());
    if (request.controllerCount <= 0) {
        print("no controller(s) specified, use --controller or -ct\n");
        return 0;
    }
    const ConfigSnapshot& snapshot = *request.snapshot;
    const int controllers = controllerRecordCount(snapshot);
    // Every controller number is checked before any flashing, so a bad number late in the list
    // stops the update before the first controller is touched.
    for (int i = 0; i < request.controllerCount && i < kManageMaxControllers; ++i) {
        if (request.controllers[i] < 0 || request.controllers[i] >= controllers) {
            print("controller %d not found\n", request.controllers[i]);
            return 0;
        }
    }

    bool anyFailed = false;
    for (int i = 0; i < request.controllerCount && i < kManageMaxControllers; ++i) {
        const int controller = request.controllers[i];
        std::uint32_t length = 0;
        // The file is read anew for each controller, so every run starts from the file's bytes
        // even though the buffer goes to the init call writable, with room beyond the image.
        switch (readImageFile(request.flashFileName, image, capacity, &length)) {
            case FileRead::kOk:
                break;
            case FileRead::kCannotOpen:
                print("Error: Could not open flash image file <%s>\n", request.flashFileName);
                return 0;
            case FileRead::kNotRegular:
                print("Error: Flash image file <%s> is not a regular file\n", request.flashFileName);
                return 0;
            case FileRead::kCannotRead:
                print("Error: Could not read flash image file <%s>\n", request.flashFileName);
                return 0;
            case FileRead::kTooLarge:
                print("Error: Flash image file <%s> is larger than %u bytes\n", request.flashFileName,
                      kMaxImageFileSize);
                return 0;
        }
        // The banner uses the first selected controller's running version; a refusal there ends
        // the update before any controller is flashed.
        if (i == 0 && !printBanner(request, snapshot.Controllers[controller], image, length)) return 0;
        const Outcome outcome = updateController(request, controller, image, length, capacity);
        // kStop returns at once without the summary line; kFailed lets the remaining controllers
        // go on and turns the final result to 0.
        if (outcome == Outcome::kStop) return 0;
        if (outcome == Outcome::kFailed) anyFailed = true;
        print("\n");
    }
    if (anyFailed) {
        print("\n\nNot all Controller(s) updated successfully\n\n");
        return 0;
    }
    print("\n\nController(s) updated successfully\n\n");
    return 1;
}
