// Firmware requests: carry controller firmware between image files and a controller's flash through the
// driver. A controller is named by its key, the serial number KX_ApiGetControllerSerial returns.
//
// An update run is KX_ApiUpdateFirmwareInit, then KX_UpdateFirmwareNextChunk exactly out-total times,
// then KX_UpdateFirmwareFinish. The run keeps its state in one process-wide update context; the image
// buffer stays the caller's and must stay valid and unchanged until the finish.
#pragma once

#include <cstdint>

#include "channel/group_record.h"

inline constexpr std::uint32_t KX_CMD_FIRMWARE_CHUNK = 37;
inline constexpr std::uint32_t KX_CMD_CHECK_CONTROLLER_TYPE = 41;
inline constexpr std::uint32_t KX_READ_FLASH = 4117;

inline constexpr std::uint32_t KX_FLASH_PIECE_SIZE = 4096;  // data bytes a chunk request carries
inline constexpr std::uint32_t KX_FLASH_CHUNK_REQUEST_SIZE = 5120;
inline constexpr std::uint32_t KX_FLASH_PIECE_DATA = 1024;  // where the data sits in the request
inline constexpr std::uint32_t KX_FLASH_MAX_CHUNK = 65536;
inline constexpr std::uint32_t KX_FLASH_MAX_READ = 0x20000;  // 128 KiB
// The largest flash image a controller holds: its flash part has at most 16 MiB. A larger size from the
// driver is not a size at all.
inline constexpr std::uint32_t KX_FLASH_MAX_IMAGE_SIZE = 0x1000000;
inline constexpr std::uint32_t KX_LSI_WRAPPER_SIZE = 4096;
// The marker of the wrapper header in front of an LSI image, agreed with the driver ("KXFW").
inline constexpr std::uint32_t KX_LSI_WRAPPER_MARKER = 0x5746584B;

// Chunk request offsets (command 37).
inline constexpr std::uint32_t KX_CHUNK_KEY = 32;           // u64 controller key
inline constexpr std::uint32_t KX_CHUNK_LENGTH = 44;        // u32 bytes in the whole chunk
inline constexpr std::uint32_t KX_CHUNK_PIECE_LENGTH = 48;  // u32 bytes in this piece
inline constexpr std::uint32_t KX_CHUNK_TARGET = 52;        // u32 flash address of the chunk
inline constexpr std::uint32_t KX_CHUNK_PIECES = 56;        // u32 pieces of the chunk
inline constexpr std::uint32_t KX_CHUNK_PIECE_INDEX = 60;   // u32 from 1
inline constexpr std::uint32_t KX_CHUNK_DATA_OFFSET = 64;   // u32 1024
inline constexpr std::uint32_t KX_CHUNK_LAST = 68;          // u32 1 on the last piece
inline constexpr std::uint32_t KX_CHUNK_CRC = 72;           // u32 CRC-32 of the whole chunk
inline constexpr std::uint32_t KX_CHUNK_PCI_VENDOR = 76;
inline constexpr std::uint32_t KX_CHUNK_PCI_DEVICE = 80;

// Controller-type check offsets (command 41).
inline constexpr std::uint32_t KX_CHECK_KEY = 32;  // u64
inline constexpr std::uint32_t KX_CHECK_VENDOR = 40;
inline constexpr std::uint32_t KX_CHECK_DEVICE = 44;

// Flash read offsets (read code 4117).
inline constexpr std::uint32_t KX_FLASH_READ_KEY = 36;  // u64
inline constexpr std::uint32_t KX_FLASH_READ_SELECTOR = 44;
inline constexpr std::uint32_t KX_FLASH_READ_LENGTH = 48;
inline constexpr std::uint32_t KX_FLASH_READ_ADDRESS = 52;

// Bytes an image buffer must hold for an update of an image of length bytes: an LSI image moves up by
// the 4,096-byte wrapper header and its last chunk is sent whole, so the room is the length rounded up
// to 4,096 plus 4,096. The bytes after the image must be zero.
std::uint32_t KX_FirmwareImageRoom(std::uint32_t length);

// KX_STS_SUCCESS when the driver confirms that the controller with key has the PCI pair; otherwise
// KX_STS_INVALID_PCI_ID, also for an unknown controller or no device. One attempt.
[[nodiscard]] std::uint32_t KX_ApiDirectCheckControllerPCIID(const KX_GroupRecord* group, std::uint64_t key,
                                                             std::uint16_t vendor, std::uint16_t device,
                                                             std::uint32_t callerWord);

// Starts an update run of image (length bytes in a buffer of capacity bytes) to the controller with key. LSI
// images are offered to the known LSI pairs, wrapped in a header naming flashNumber and sent as a header
// chunk and 4,096-byte image chunks; their buffer must hold KX_FirmwareImageRoom(length) bytes, else
// KXTL_STS_INVALID_BUFFER and nothing is sent. Native images are validated first (KX_ValidateNativeImage:
// KX_STS_INVALID_BUFFER, KX_STS_INVALID_CHECKSUM, KX_STS_INVALID_PCI_ID or KXTL_STS_INVALID_BUFFER before
// anything is sent), then offered their own pairs. Returns KX_STS_SUCCESS with *totalChunks set,
// KX_STS_INVALID_PCI_ID when no pair is confirmed, KX_STS_INVALID_CORE_HANDLE without a device,
// KX_STS_NO_MEMORY_AVAILABLE without memory.
[[nodiscard]] std::uint32_t KX_ApiUpdateFirmwareInit(const KX_GroupRecord* group, unsigned char* image,
                                                     std::uint32_t length, std::uint32_t capacity,
                                                     std::uint64_t key, std::uint32_t callerWord,
                                                     std::uint32_t flashNumber, std::uint32_t* totalChunks);

// Sends the next chunk of the run: its pieces, each on a fresh core, with one budget of three attempts on
// KX_STS_INVALID_GENERATION_NUMBER for the whole chunk; then pauses 100 ms without the lock. Returns the
// first status other than KX_STS_SUCCESS, KX_STS_INVALID_CORE_HANDLE without a device,
// KXTL_STS_INVALID_PARAMETER when called more times than the run has chunks.
[[nodiscard]] std::uint32_t KX_UpdateFirmwareNextChunk();

// Ends the run and frees its blocks. Returns KXTL_STS_INVALID_PARAMETER when not every chunk was sent; for
// the two controller kinds that keep the version name in flash, the status of rewriting the block at 0x18000
// with it (or of reading that block); otherwise KX_STS_SUCCESS.
[[nodiscard]] std::uint32_t KX_UpdateFirmwareFinish();

// Writes length bytes of data to flash address target in one go, as chunks of up to 64 KiB with every piece
// resent up to three times in all on KX_STS_INVALID_GENERATION_NUMBER. Returns KXTL_STS_INVALID_BUFFER above
// 2 MiB, the first failing status, or KX_STS_SUCCESS.
[[nodiscard]] std::uint32_t KX_ApiUpdateFirmwareRegion(const KX_GroupRecord* group, const unsigned char* data,
                                                       std::uint32_t length, std::uint32_t target,
                                                       std::uint64_t key, std::uint16_t vendor,
                                                       std::uint16_t device, std::uint32_t callerWord);

// Reads length bytes of flash at address into buffer (also after a failed read). Returns
// KXTL_STS_INVALID_BUFFER above 128 KiB, KX_STS_INVALID_CORE_HANDLE without a device,
// KX_STS_NO_MEMORY_AVAILABLE without memory, else the read's status.
[[nodiscard]] std::uint32_t KX_ApiReadFirmware(const KX_GroupRecord* group, unsigned char* buffer,
                                               std::uint32_t length, std::uint32_t address,
                                               std::uint32_t selector, std::uint64_t key,
                                               std::uint32_t callerWord);
