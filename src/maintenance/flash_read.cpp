#include "maintenance/flash_read.h"

#include <cstring>
#include <string>

#include "api/controller_requests.h"
#include "api/firmware_requests.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "channel/tracked_block.h"
#include "config/snapshot.h"
#include "frontend/output.h"
#include "frontend/snapshot_queries.h"
#include "maintenance/flash_headers.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t kSizeReadLength = 512;

// The copy of a controller's flash: written beside the file's name and given that name only when whole,
// so that a read the driver refuses part-way, a failed write or an interrupt leaves no part of it.
class OutputFile {
  public:
    ~OutputFile() { platform::fileClose(file_); }
    bool open(const char* name) {
        file_ = platform::fileCreateBeside(name);
        return file_ != nullptr;
    }
    bool write(const unsigned char* data, std::uint32_t length) {
        return platform::fileWrite(file_, data, length) == static_cast<long>(length);
    }
    bool commit() {
        platform::File* file = file_;
        file_ = nullptr;
        return platform::fileCommit(file);
    }

  private:
    platform::File* file_ = nullptr;
};

// Catches stop requests for as long as a copy is being made, so that an interrupt removes the unfinished
// file before the tool ends as the request asked.
class StopRequestCatch {
  public:
    StopRequestCatch() { platform::catchStopRequests(); }
    ~StopRequestCatch() { platform::releaseStopRequests(); }
    StopRequestCatch(const StopRequestCatch&) = delete;
    StopRequestCatch& operator=(const StopRequestCatch&) = delete;
};

// The image size the driver reports, or false after saying why it cannot be read.
bool readImageSize(const ManageRequest& request, std::uint64_t key, unsigned char* block,
                   std::uint32_t* size) {
    const auto flashNumber = static_cast<std::uint32_t>(request.number);
    std::memset(block, 0, kFlashBlockSize);
    // The flash number as the address asks for the image's size.
    const std::uint32_t status =
        KX_ApiReadFirmware(request.group, block, kSizeReadLength, flashNumber, 0, key, 1);
    if (status != KX_STS_SUCCESS) {
        print("Error: Could not read the size of Flash Image %u - Error: %d\n", flashNumber,
              static_cast<int>(status));
        return false;
    }
    *size = KX_GetU32(block, 0);
    print("Driver firmware size is 0x%x bytes for Flash Image %u\n", *size, flashNumber);
    // A size no flash part has would have the read go on for as long as the driver answers.
    if (*size > KX_FLASH_MAX_IMAGE_SIZE) {
        print("Error: Driver firmware size 0x%x is larger than a controller's flash of at most 0x%x bytes\n",
              *size, KX_FLASH_MAX_IMAGE_SIZE);
        return false;
    }
    return true;
}

int readController(const ManageRequest& request, int controller, unsigned char* block) {
    const bool display = (request.flashFlags & kFlashReadNoFile) != 0;
    const std::uint64_t key =
        KX_ApiGetControllerSerial(request.group, static_cast<std::uint32_t>(controller));
    const std::uint16_t deviceId = request.snapshot->Controllers[controller].PciDeviceID;

    const StopRequestCatch stopRequests;
    OutputFile file;
    if (!display && !file.open(request.flashFileName)) {
        print("Error: Could not open flash image file <%s>\n", request.flashFileName);
        return 0;
    }
    std::uint32_t size = 0;
    if (!readImageSize(request, key, block, &size)) return 0;

    std::uint32_t written = 0;
    FlashHeaderWalk walk(flashHeaderLayout(deviceId));
    for (std::uint32_t address = 0; address < size; address += kFlashBlockSize) {
        if (platform::stopRequested()) return 0;
        std::memset(block, 0, kFlashBlockSize);
        const std::uint32_t status =
            KX_ApiReadFirmware(request.group, block, kFlashBlockSize, address, 0, key, 1);
        if (status != KX_STS_SUCCESS) {
            print("Error: Could not read flash at 0x%x - Error: %d\n", address, static_cast<int>(status));
            return 0;
        }
        const std::uint32_t part = size - address < kFlashBlockSize ? size - address : kFlashBlockSize;
        if (display) {
            std::string text;
            walk.takeBlock(block, kFlashBlockSize, address, text);
            print("%s", text.c_str());
            continue;
        }
        if (!file.write(block, part)) {
            print("Error: Could not write flash image file <%s>\n", request.flashFileName);
            return 0;
        }
        written += part;
    }
    if (display) return 1;
    if (platform::stopRequested()) return 0;
    if (!file.commit()) {
        print("Error: Could not write flash image file <%s>\n", request.flashFileName);
        return 0;
    }
    print("Wrote 0x%x (%d) bytes to file %s\n", written, static_cast<int>(written), request.flashFileName);
    return 1;
}

}  // namespace

int flashRead(const ManageRequest& request) {
    if (request.controllerCount <= 0) {
        print("no controller(s) specified, use --controller or -ct\n");
        return 0;
    }
    TrackedBlock buffer(kFlashBlockSize, "FlashRead");
    if (!buffer.ok()) {
        print("Unable to allocate flash buffer\n");
        return 0;
    }
    if (request.snapshot == nullptr) return 0;
    const int controllers = controllerRecordCount(*request.snapshot);
    for (int i = 0; i < request.controllerCount && i < kManageMaxControllers; ++i) {
        if (request.controllers[i] < 0 || request.controllers[i] >= controllers) {
            print("controller %d not found\n", request.controllers[i]);
            return 0;
        }
    }
    auto* block = static_cast<unsigned char*>(buffer.get());
    for (int i = 0; i < request.controllerCount && i < kManageMaxControllers; ++i)
        if (readController(request, request.controllers[i], block) == 0) return 0;
    return 1;
}
