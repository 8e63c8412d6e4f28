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

class OutputFile {
  public:
    ~OutputFile() { platform::fileClose(file_); }
    bool open(const char* name) {
        file_ = platform::fileOpen(name, platform::FileMode::kWriteTruncate);
        return file_ != nullptr;
    }
    bool write(const unsigned char* data, std::uint32_t length) {
        return platform::fileWrite(file_, data, length) == static_cast<long>(length);
    }
    void close() {
        platform::fileClose(file_);
        file_ = nullptr;
    }

  private:
    platform::File* file_ = nullptr;
};

int readController(const ManageRequest& request, int controller, unsigned char* block) {
    const bool display = (request.flashFlags & kFlashReadNoFile) != 0;
    const std::uint64_t key =
        KX_ApiGetControllerSerial(request.group, static_cast<std::uint32_t>(controller));
    const std::uint16_t deviceId = request.snapshot->Controllers[controller].PciDeviceID;
    const auto flashNumber = static_cast<std::uint32_t>(request.number);

    OutputFile file;
    if (!display && !file.open(request.flashFileName)) {
        print("Error: Could not open flash image file <%s>\n", request.flashFileName);
        return 0;
    }
    std::memset(block, 0, kFlashBlockSize);
    // The flash number as the address asks for the image's size.
    const std::uint32_t sized =
        KX_ApiReadFirmware(request.group, block, kSizeReadLength, flashNumber, 0, key, 1);
    const std::uint32_t size = KX_GetU32(block, 0);
    print("Driver firmware size is 0x%x bytes for Flash Image %u\n", size, flashNumber);

    std::uint32_t written = 0;
    FlashHeaderWalk walk(flashHeaderLayout(deviceId));
    if (sized == KX_STS_SUCCESS) {
        for (std::uint64_t at = 0; at < size; at += kFlashBlockSize) {
            const auto address = static_cast<std::uint32_t>(at);
            std::memset(block, 0, kFlashBlockSize);
            if (KX_ApiReadFirmware(request.group, block, kFlashBlockSize, address, 0, key, 1) !=
                KX_STS_SUCCESS)
                break;
            const std::uint32_t part = size - address < kFlashBlockSize ? size - address : kFlashBlockSize;
            if (display) {
                std::string text;
                walk.takeBlock(block, kFlashBlockSize, address, text);
                print("%s", text.c_str());
                continue;
            }
            if (!file.write(block, part)) break;
            written += part;
        }
    }
    if (!display) {
        file.close();
        print("Wrote 0x%x (%d) bytes to file %s\n", written, static_cast<int>(written),
              request.flashFileName);
    }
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
