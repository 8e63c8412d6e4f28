// KX_Core: one controller group's channel to the rorudo driver together with the configuration the driver
// last reported. A request constructs one, which opens the group's configuration device, learns the
// channel id and reads and decodes the whole configuration; the request is sent through KX_ConfigWrite,
// KX_ConfigRead or KX_ConfigWriteRoute; the object is destroyed before the process-wide lock is released.
//
// Status results are KX_STS_ codes (channel/kx_status.h). Nothing here prints.
#pragma once

#include <cstdint>

#include "config/device_classes.h"

// Read command codes KX_ConfigRead fills the parameter of.
inline constexpr std::uint32_t KX_READ_CONFIG = 4096;
inline constexpr std::uint32_t KX_READ_USER_MESSAGES = 4098;
inline constexpr std::uint32_t KX_READ_LAST_STATUS = 4118;

// Request block layout stamped by KX_Core (the builders fill the rest).
inline constexpr std::uint32_t KX_REQ_COMMAND = 0;  // read requests: 1, replaced by the reply's status
inline constexpr std::uint32_t KX_REQ_CHANNEL_ID = 4;
inline constexpr std::uint32_t KX_REQ_GENERATION = 8;
inline constexpr std::uint32_t KX_REQ_CALLER_WORD = 16;
inline constexpr std::uint32_t KX_REQ_FIXED_2 = 24;
inline constexpr std::uint32_t KX_REQ_FIXED_1 = 28;
inline constexpr std::uint32_t KX_REQ_READ_CODE = 32;
inline constexpr std::uint32_t KX_REQ_READ_PARAMETER = 36;
inline constexpr std::uint32_t KX_REQUEST_HEADER_SIZE = 32;

// Transfer sizes of the channel.
inline constexpr std::uint32_t KX_CHANNEL_ID_BLOCK_SIZE = 1024;
inline constexpr std::uint32_t KX_READ_REQUEST_SIZE = 8192;
inline constexpr std::uint32_t KX_CONFIG_REPLY_SIZE = 65536;
inline constexpr std::uint32_t KX_CONFIG_GENERATION_OFFSET = 52;
inline constexpr std::uint32_t KX_CONFIG_RECORDS_OFFSET = 512;
inline constexpr std::uint32_t KX_PAGE_SIZE = 4096;      // device buffers are aligned to it
inline constexpr std::uint32_t KX_CHANNEL_SECTOR = 512;  // transfers start at channel id × 512

// While one lives, every configuration read shares its reply area instead of allocating a fresh one. A
// command reads the configuration several times (discovery, the group, the command's own view), and on a
// virtual machine the sixteen page faults of a fresh 64 KiB area cost more than the read itself. The entry
// point holds one for the command; reads never nest, and at most one lives at a time.
class KX_ConfigReplyArea {
  public:
    KX_ConfigReplyArea();
    ~KX_ConfigReplyArea();
    KX_ConfigReplyArea(const KX_ConfigReplyArea&) = delete;
    KX_ConfigReplyArea& operator=(const KX_ConfigReplyArea&) = delete;

  private:
    void* block_;
};

// Selects that the constructor opens nothing: the object starts empty, with its names built, for decoding
// a reply that did not come from a device (tests, fuzzing).
struct KX_DetachedCore {};

// State of the configuration text writer while it runs (see config_text*).
struct KX_TextWriterState {
    bool busy = false;
    char* buffer = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t length = 0;
};

class KX_Core {
  public:
    // Opens //<path>/<name>/Route0/Device0 and reads the configuration: the current one for selector 0,
    // otherwise the previous configuration the selector names. The object is usable whatever happens: a
    // channelHandle of 0 means the device did not open and nothing was read.
    KX_Core(const char* path, const char* name, std::uint32_t selector = 0);
    KX_Core(const char* path, const char* name, KX_DetachedCore);
    // Closes the channel, then destroys the physical, logical, controller and SEP objects in that order.
    virtual ~KX_Core();
    KX_Core(const KX_Core&) = delete;
    KX_Core& operator=(const KX_Core&) = delete;

    // Reads the channel id into channelId (0 when the read fails).
    void KX_GetChannelID();
    // Read and decode the current, or a previous, configuration. A failed read decodes as an empty
    // configuration.
    void KX_GetConfig();
    void KX_GetPrevConfig(std::uint32_t selector);

    // Counts the records of reply (size bytes), sets the four counts and builds the objects: what
    // KX_GetConfig does with the driver's reply. Objects decoded earlier are destroyed first.
    void KX_DecodeConfig(const unsigned char* reply, std::uint32_t size, ConfigLayout layout);
    // Fills the four object tables, sized by the counts already set, from reply: records from offset 512
    // until a zero tag, an unknown tag, or a record that does not lie inside the reply. A logical device
    // record whose elements, parents and spares do not fit inside its own size is skipped.
    void KX_BuildConfig(const unsigned char* reply, std::uint32_t size, ConfigLayout layout);

    // Sends a read request (code, parameter) from buffer (8,192 bytes written) and reads replyLength bytes of
    // reply into it. Returns KX_STS_SUCCESS with the reply in buffer, the driver's status for a refused
    // request (read code 4118), a transfer status, or KX_STS_INVALID_CORE_HANDLE without sending when there
    // is no channel. buffer must be a tracked block of at least max(8192, replyLength) bytes.
    std::uint32_t KX_ConfigRead(unsigned char* buffer, std::uint32_t replyLength, std::uint32_t code,
                                std::uint64_t parameter);
    // Stamps the header and writes length bytes of buffer. Returns KX_STS_SUCCESS when the driver accepted
    // the request, the driver's status when it refused it, KX_STS_FAILURE when it refused it and its status
    // could not be read, KX_STS_INVALID_CORE_HANDLE without sending when there is no channel.
    std::uint32_t KX_ConfigWrite(unsigned char* buffer, std::uint32_t length, std::uint32_t code);
    // Stamps the header (no generation) and writes length bytes of buffer to route device
    // //<path>/<name>/Route<route>/Device0. Returns the transfer status, or KX_STS_INVALID_CORE_HANDLE
    // without sending when there is no channel id or the route device does not open.
    std::uint32_t KX_ConfigWriteRoute(unsigned char* buffer, std::uint32_t length, std::uint32_t code,
                                      std::uint32_t route);

    // Index of the device in its table, or the table's length when absent. Names compare case-sensitively
    // after one trailing blank is dropped from the stored name; id 0 never matches.
    std::uint32_t KX_FindLogicalDeviceByName(const char* routeName) const;
    std::uint32_t KX_FindLogicalDeviceById(std::uint64_t id) const;
    std::uint32_t KX_FindPhysicalDeviceByName(const char* routeName) const;
    std::uint32_t KX_FindPhysicalDeviceById(std::uint64_t id) const;
    std::uint32_t KX_FindControllerById(std::uint64_t id) const;

    // Writes the configuration as text into buffer (capacity bytes) and returns the length written, also
    // stored in textLength. Implemented with the text writer in config_text_writer.cpp.
    std::uint32_t KX_WriteConfigText(char* buffer, std::uint32_t capacity, bool resolveOsNames, bool compact,
                                     bool markup);

    std::uint32_t channelHandle = 0;
    std::uint32_t channelId = 0;
    std::uint32_t groupNumber = 0;
    char pathPart[16] = {};     // "//." for the path "."
    char namePart[16] = {};     // "/Core1"
    char channelPath[80] = {};  // //./Core1/Route0/Device0
    char routePrefix[80] = {};  // //./Core1/Route
    std::uint32_t physicalDeviceCount = 0;
    std::uint32_t logicalDeviceCount = 0;
    std::uint32_t controllerCount = 0;
    std::uint32_t sepCount = 0;
    std::uint32_t textLength = 0;
    std::uint64_t generation = 0;
    KX_TextWriterState textWriter;
    KX_C_PhysicalDevice** physicalDevices = nullptr;  // owned; slots may be empty
    KX_C_LogicalDevice** logicalDevices = nullptr;
    KX_C_ControllerDevice** controllers = nullptr;
    KX_C_SEPDevice** seps = nullptr;

  private:
    void buildNames(const char* path, const char* name);
    void destroyObjects();
    void readAndDecode(const char* tag, std::uint64_t selector, ConfigLayout layout);
};
