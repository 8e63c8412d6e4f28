/*
 * Opens a controller group's configuration channel and decodes the configuration the driver
 * returns into tables of device objects. The constructor builds the names, opens the channel,
 * reads the channel id, then reads and decodes the current or a selected previous configuration.
 * Each read goes through readAndDecode, which borrows the live KX_ConfigReplyArea's block when
 * there is one. KX_DecodeConfig counts the records first so that KX_BuildConfig can size the
 * tables. destroyObjects releases those tables before each decode and on destruction.
 */
#include "config/kx_core.h"

#include <cstring>
#include <initializer_list>
#include <optional>

#include "channel/kxtl.h"
#include "config/config_records.h"
#include "config/core_number.h"
#include "channel/le_bytes.h"
#include "channel/tracked_block.h"

namespace {

constexpr std::uint32_t kOpenAlwaysShared = 8;  // open-always, shared for reading and writing
constexpr std::uint32_t kUnbuffered = 3;

// Appends text to a fixed field, cutting it to fit.
void append(char* field, std::size_t width, const char* text) {
    // The field must already hold a terminated string. Copying stops one byte short of width, so
    // with width 16 and "//." stored, at most 12 more characters fit before the terminator.
    std::size_t length = std::strlen(field);
    for (std::size_t i = 0; text[i] != '\0' && length + 1 < width; ++i) field[length++] = text[i];
    field[length] = '\0';
}

}  // namespace

KX_Core::KX_Core(const char* path, const char* name, std::uint32_t selector) {
    buildNames(path, name);
    channelHandle = KXTL_OpenDevice(channelPath, kOpenAlwaysShared, kUnbuffered);
    // With no channel, both reads are skipped, leaving a zero channelId and empty tables.
    if (channelHandle == 0) return;
    KX_GetChannelID();
    if (selector == 0)
        KX_GetConfig();
    else
        KX_GetPrevConfig(selector);
}

// channelHandle stays 0, so the destructor closes nothing.
KX_Core::KX_Core(const char* path, const char* name, KX_DetachedCore) {
    buildNames(path, name);
}

KX_Core::~KX_Core() {
    if (channelHandle != 0) KXTL_CloseDevice(channelHandle);
    channelHandle = 0;
    destroyObjects();
}

void KX_Core::buildNames(const char* path, const char* name) {
    if (path != nullptr && path[0] != '\0') {
        append(pathPart, sizeof pathPart, "//");
        append(pathPart, sizeof pathPart, path);
    }
    if (name != nullptr && name[0] != '\0') {
        append(namePart, sizeof namePart, "/");
        append(namePart, sizeof namePart, name);
    }
    // The number is taken from namePart, so for "Core1" it is KX_CoreNumber("/Core1"), which the
    // tests expect to be 1.
    groupNumber = KX_CoreNumber(namePart);
    // Both fields are 80 bytes, so sizeof channelPath bounds routePrefix as well. For "." and
    // "Core1" each becomes "//./Core1/Route", and only channelPath then gains "0/Device0".
    for (char* field : {channelPath, routePrefix}) {
        append(field, sizeof channelPath, pathPart);
        append(field, sizeof channelPath, namePart);
        append(field, sizeof channelPath, "/Route");
    }
    append(channelPath, sizeof channelPath, "0/Device0");
}

void KX_Core::destroyObjects() {
    // The counts bound these loops, so they must still describe the tables here. A null slot
    // deletes nothing.
    for (std::uint32_t i = 0; physicalDevices != nullptr && i < physicalDeviceCount; ++i)
        delete physicalDevices[i];
    for (std::uint32_t i = 0; logicalDevices != nullptr && i < logicalDeviceCount; ++i)
        delete logicalDevices[i];
    for (std::uint32_t i = 0; controllers != nullptr && i < controllerCount; ++i) delete controllers[i];
    for (std::uint32_t i = 0; seps != nullptr && i < sepCount; ++i) delete seps[i];
    for (void* table : {static_cast<void*>(physicalDevices), static_cast<void*>(logicalDevices),
                        static_cast<void*>(controllers), static_cast<void*>(seps)}) {
        if (table != nullptr) KXTL_Free(table);
    }
    // Clearing pointers and counts lets a later decode, or the destructor, run this again without
    // freeing anything twice.
    physicalDevices = nullptr;
    logicalDevices = nullptr;
    controllers = nullptr;
    seps = nullptr;
    physicalDeviceCount = logicalDeviceCount = controllerCount = sepCount = 0;
}

void KX_Core::KX_GetChannelID() {
    channelId = 0;
    // One page of slack lets pageAligned find a page-aligned 1,024-byte window inside the block.
    TrackedBlock block(KX_CHANNEL_ID_BLOCK_SIZE + KX_PAGE_SIZE, "KX_Core::KX_GetChannelID");
    if (!block.ok()) return;
    unsigned char* aligned = block.pageAligned(KX_CHANNEL_ID_BLOCK_SIZE);
    // Any status other than success leaves channelId at 0.
    if (KXTL_DeviceIo(KXTL_READ, channelHandle, aligned, 0, KX_CHANNEL_ID_BLOCK_SIZE) == KX_STS_SUCCESS)
        channelId = KX_GetU32(aligned, 0);
}

void KX_Core::KX_GetConfig() {
    readAndDecode("KX_Core::KX_GetConfig", 0, ConfigLayout::kCurrent);
}

void KX_Core::KX_GetPrevConfig(std::uint32_t selector) {
    readAndDecode("KX_Core::KX_GetPrevConfig", selector, ConfigLayout::kPrevious);
}

namespace {
constexpr std::uint64_t kReplyAreaSize = KX_CONFIG_REPLY_SIZE + KX_PAGE_SIZE;
void* sharedReplyArea = nullptr;  // the live KX_ConfigReplyArea's block, if any
}  // namespace

// If the allocation fails, block_ is null and nothing is registered, so reads fall back to their
// own blocks.
KX_ConfigReplyArea::KX_ConfigReplyArea() : block_(KXTL_Alloc(kReplyAreaSize, "KX_ConfigReplyArea")) {
    // Only the first live area is shared; a second one keeps its block to itself.
    if (sharedReplyArea == nullptr) sharedReplyArea = block_;
}

KX_ConfigReplyArea::~KX_ConfigReplyArea() {
    // Only the registered area unregisters, so destroying an unshared area leaves the shared one
    // in place.
    if (sharedReplyArea == block_) sharedReplyArea = nullptr;
    if (block_ != nullptr) KXTL_Free(block_);
}

void KX_Core::readAndDecode(const char* tag, std::uint64_t selector, ConfigLayout layout) {
    std::optional<TrackedBlock> own;
    // own lives until return, so its reply outlasts the decode. If it cannot be allocated, nothing
    // is read and any earlier objects stay.
    void* area = sharedReplyArea;
    if (area == nullptr) {
        own.emplace(kReplyAreaSize, tag);
        if (!own->ok()) return;
        area = own->get();
    }
    // The extra page guarantees the aligned 65,536-byte reply fits inside the area.
    unsigned char* reply = KXTL_PageAlign(area);
    std::memset(reply, 0, KX_CONFIG_REPLY_SIZE);
    // The status is not checked: a failed read leaves a cleared reply beyond the request header, which
    // decodes as an empty configuration.
    KX_ConfigRead(reply, KX_CONFIG_REPLY_SIZE, KX_READ_CONFIG, selector);
    KX_DecodeConfig(reply, KX_CONFIG_REPLY_SIZE, layout);
}

void KX_Core::KX_DecodeConfig(const unsigned char* reply, std::uint32_t size, ConfigLayout layout) {
    destroyObjects();
    // A reply shorter than 60 bytes keeps the generation from earlier.
    if (size >= KX_CONFIG_GENERATION_OFFSET + 8) generation = KX_GetU64(reply, KX_CONFIG_GENERATION_OFFSET);
    ConfigRecordWalker walker(reply, size, layout);
    ConfigRecord record;
    // This pass only counts. The build pass walks the same records with the same walker, so each
    // table is sized for exactly what it stores.
    while (walker.next(&record)) {
        switch (record.kind) {
            case ConfigRecordKind::kPhysicalDevice:
                ++physicalDeviceCount;
                break;
            case ConfigRecordKind::kLogicalDevice:
                ++logicalDeviceCount;
                break;
            case ConfigRecordKind::kController:
                ++controllerCount;
                break;
            case ConfigRecordKind::kSep:
                ++sepCount;
                break;
            case ConfigRecordKind::kSkipped:
                break;
        }
    }
    KX_BuildConfig(reply, size, layout);
}
