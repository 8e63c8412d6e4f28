/*
 * Checks the device frame codec in three tests. The first encodes a request head, checks its bytes
 * at fixed little-endian offsets and decodes it back. The second runs a table of request heads,
 * valid and malformed, through the encoder and then checks what the decoder accepts. The third
 * round-trips a reply head and refuses a wrong magic or an oversized data length. The table cases
 * reuse the encoder and then overwrite the leading u32 magic, so one case can vary the magic while
 * keeping the head fields valid.
 */
#include "shared/device_frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using device_frame::RequestHead;

TEST(DeviceFrame, RequestHeadIsLittleEndianAtItsOffsets) {
    // Distinct byte values make the byte order visible: 0x0102030405060708 stored little-endian
    // puts 0x08 at byte 8 and 0x01 at byte 15.
    const RequestHead head{device_frame::kOpWrite, 0x0102030405060708ull, 8192, 0x42003, 8192};
    unsigned char bytes[device_frame::kRequestHeadSize];
    device_frame::encodeRequestHead(head, bytes);

    // Layout traced by the checks below: magic at 0, op at 4, offset at 8..15, length at 16..19
    // (8192 = 0x2000 gives 00 20), code at 20..23 (0x42003 gives 03 20 04), data length at 24..27.
    EXPECT_EQ(0, std::memcmp(bytes, "RKRQ", 4));
    EXPECT_EQ(2, bytes[4]);
    EXPECT_EQ(0x08, bytes[8]);
    EXPECT_EQ(0x01, bytes[15]);
    EXPECT_EQ(0x00, bytes[16]);
    EXPECT_EQ(0x20, bytes[17]);
    EXPECT_EQ(0x03, bytes[20]);
    EXPECT_EQ(0x20, bytes[21]);
    EXPECT_EQ(0x04, bytes[22]);
    EXPECT_EQ(0x20, bytes[25]);

    RequestHead decoded;
    ASSERT_TRUE(device_frame::decodeRequestHead(bytes, &decoded));
    EXPECT_EQ(head.op, decoded.op);
    EXPECT_EQ(head.offset, decoded.offset);
    EXPECT_EQ(head.length, decoded.length);
    EXPECT_EQ(head.code, decoded.code);
    EXPECT_EQ(head.dataLength, decoded.dataLength);
}

TEST(DeviceFrame, MalformedRequestHeadsAreRefused) {
    struct Case {
        const char* what;
        std::uint32_t magic;
        RequestHead head;
        bool valid;
    };
    const std::uint32_t max = device_frame::kMaxData;
    // The refused cases show the decoder's rules: the magic must be the request one, op 0 and op 4
    // are out of range, length and data length are each capped at kMaxData, a read carries no
    // data, and a write's data length must equal its length.
    const Case cases[] = {
        {"read", device_frame::kRequestMagic, {device_frame::kOpRead, 512, 1024, 0, 0}, true},
        {"control", device_frame::kRequestMagic, {device_frame::kOpControl, 0, 44, 0x42003, 44}, true},
        {"largest write", device_frame::kRequestMagic, {device_frame::kOpWrite, 0, max, 0, max}, true},
        {"reply magic", device_frame::kReplyMagic, {device_frame::kOpRead, 0, 16, 0, 0}, false},
        {"op 0", device_frame::kRequestMagic, {0, 0, 16, 0, 0}, false},
        {"op 4", device_frame::kRequestMagic, {4, 0, 16, 0, 0}, false},
        {"length too large", device_frame::kRequestMagic, {device_frame::kOpRead, 0, max + 1, 0, 0}, false},
        {"data too large", device_frame::kRequestMagic, {device_frame::kOpControl, 0, 0, 1, max + 1}, false},
        {"read with data", device_frame::kRequestMagic, {device_frame::kOpRead, 0, 16, 0, 16}, false},
        {"write data differs", device_frame::kRequestMagic, {device_frame::kOpWrite, 0, 16, 0, 8}, false},
    };
    for (const Case& c : cases) {
        unsigned char bytes[device_frame::kRequestHeadSize];
        device_frame::encodeRequestHead(c.head, bytes);
        // Overwrites bytes 0..3, where the encoder put the request magic, so the reply-magic case
        // reaches the decoder with an otherwise valid head.
        device_frame::putU32(bytes, c.magic);
        RequestHead decoded;
        EXPECT_EQ(c.valid, device_frame::decodeRequestHead(bytes, &decoded)) << c.what;
    }
}

TEST(DeviceFrame, ReplyHeadRoundTripsAndRefusesBadMagicOrLength) {
    unsigned char bytes[device_frame::kReplyHeadSize];
    device_frame::encodeReplyHead({38, 65536}, bytes);
    EXPECT_EQ(0, std::memcmp(bytes, "RKRP", 4));
    device_frame::ReplyHead decoded;
    ASSERT_TRUE(device_frame::decodeReplyHead(bytes, &decoded));
    EXPECT_EQ(38u, decoded.error);
    EXPECT_EQ(65536u, decoded.dataLength);

    // kMaxData + 1 is refused here as it is for requests.
    device_frame::encodeReplyHead({0, device_frame::kMaxData + 1}, bytes);
    EXPECT_FALSE(device_frame::decodeReplyHead(bytes, &decoded));
    device_frame::encodeReplyHead({0, 0}, bytes);
    // Flipping the last magic byte leaves a wrong magic, which decodeReplyHead must refuse.
    bytes[3] ^= 0xFF;
    EXPECT_FALSE(device_frame::decodeReplyHead(bytes, &decoded));
}

}  // namespace
