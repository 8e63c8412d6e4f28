// Framing of the POSIX device sockets: the one piece shared by the tool's POSIX backend and rorudo-sim,
// and the only file under src/ that the simulator can include (its folder is all it sees of src/).
//
// On POSIX hosts a driver device name \\.\NAME is the Unix stream socket $RORUDO_DEVICE_DIR/NAME. One open
// of the device is one connection. Each transfer or device control call is one request frame from the tool
// and one reply frame from the simulator, in this order, on that connection. All integers are
// little-endian.
//
// Request frame (28-byte head, then dataLength bytes):
//   0  u32 magic       kRequestMagic
//   4  u32 op          kOpRead, kOpWrite or kOpControl
//   8  u64 offset      byte offset of the transfer (0 for device control)
//  16  u32 length      read: bytes wanted; write: bytes sent; control: size of the output block
//  20  u32 code        device control code (0 for transfers)
//  24  u32 dataLength  write: the bytes written; control: the input block; read: 0
//
// Reply frame (12-byte head, then dataLength bytes):
//   0  u32 magic       kReplyMagic
//   4  u32 error       the Win32 error code the real call would give (0 success, 38 end of file, ...)
//   8  u32 dataLength  read: the bytes read (at most length); control: the output bytes; write: 0
//
// Either side drops the connection on a frame whose magic, op or lengths are out of range.
#pragma once

#include <cstddef>
#include <cstdint>

namespace device_frame {

inline constexpr std::uint32_t kRequestMagic = 0x51524B52;  // "RKRQ"
inline constexpr std::uint32_t kReplyMagic = 0x50524B52;    // "RKRP"

inline constexpr std::uint32_t kOpRead = 1;
inline constexpr std::uint32_t kOpWrite = 2;
inline constexpr std::uint32_t kOpControl = 3;

inline constexpr std::size_t kRequestHeadSize = 28;
inline constexpr std::size_t kReplyHeadSize = 12;

// The largest data part either side accepts; larger frames are malformed.
inline constexpr std::uint32_t kMaxData = 4u * 1024u * 1024u;

// Win32 error codes carried in replies.
inline constexpr std::uint32_t kErrorSuccess = 0;
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorGenFailure = 31;
inline constexpr std::uint32_t kErrorHandleEof = 38;
inline constexpr std::uint32_t kErrorNotSupported = 50;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorInsufficientBuffer = 122;
inline constexpr std::uint32_t kErrorIoDevice = 1117;

struct RequestHead {
    std::uint32_t op = 0;
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t dataLength = 0;
};

struct ReplyHead {
    std::uint32_t error = 0;
    std::uint32_t dataLength = 0;
};

// The framing keeps its own little-endian helpers rather than channel/le_bytes.h: rorudo-sim includes this
// header alone, and the platform layer may not include channel/.
inline void putU32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void putU64(unsigned char* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::uint32_t getU32(const unsigned char* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

inline std::uint64_t getU64(const unsigned char* at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

inline void encodeRequestHead(const RequestHead& head, unsigned char out[kRequestHeadSize]) {
    putU32(out + 0, kRequestMagic);
    putU32(out + 4, head.op);
    putU64(out + 8, head.offset);
    putU32(out + 16, head.length);
    putU32(out + 20, head.code);
    putU32(out + 24, head.dataLength);
}

// Returns false when the head is malformed: wrong magic, unknown op, or a length beyond kMaxData.
[[nodiscard]] inline bool decodeRequestHead(const unsigned char in[kRequestHeadSize], RequestHead* head) {
    if (getU32(in + 0) != kRequestMagic) return false;
    head->op = getU32(in + 4);
    head->offset = getU64(in + 8);
    head->length = getU32(in + 16);
    head->code = getU32(in + 20);
    head->dataLength = getU32(in + 24);
    if (head->op != kOpRead && head->op != kOpWrite && head->op != kOpControl) return false;
    if (head->length > kMaxData || head->dataLength > kMaxData) return false;
    if (head->op == kOpRead && head->dataLength != 0) return false;
    if (head->op == kOpWrite && head->dataLength != head->length) return false;
    return true;
}

inline void encodeReplyHead(const ReplyHead& head, unsigned char out[kReplyHeadSize]) {
    putU32(out + 0, kReplyMagic);
    putU32(out + 4, head.error);
    putU32(out + 8, head.dataLength);
}

// Returns false when the head is malformed: wrong magic or a data part beyond kMaxData.
[[nodiscard]] inline bool decodeReplyHead(const unsigned char in[kReplyHeadSize], ReplyHead* head) {
    if (getU32(in + 0) != kReplyMagic) return false;
    head->error = getU32(in + 4);
    head->dataLength = getU32(in + 8);
    return head->dataLength <= kMaxData;
}

}  // namespace device_frame
