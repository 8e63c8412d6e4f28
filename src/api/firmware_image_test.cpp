/*
 * Builds native images in memory and checks validation, region lookup, image classification, the
 * LSI room rule and the CRC against hand-computed values. Images are assembled with the same byte
 * writers the code reads with. balance() restores a zero word sum after each change, except in the
 * cases meant to break it.
 */
#include "api/firmware_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/crc32.h"
#include "api/firmware_requests.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"

namespace {

using Image = std::vector<unsigned char>;

// A native image with one pair and the given region lengths, data following the region table, its word
// sum balanced at offset 4.
Image nativeImage(std::vector<std::uint32_t> regions, std::uint32_t pairs = 1) {
    // 68 bytes of fixed header plus 8 per region entry: 84 for two regions. This value is also
    // written as the data offset, so region data follows the table directly.
    const std::uint32_t header = 68 + 8 * static_cast<std::uint32_t>(regions.size());
    std::uint32_t total = header;
    for (std::uint32_t length : regions) total += length;
    Image image(total, 0);
    KX_PutU32(image.data(), 0, KX_NATIVE_IMAGE_MAGIC);
    // The pair word puts vendor 0x1D62 in its low half and device 0x0820 in its high half, as the
    // good-image test reads them back.
    KX_PutU32(image.data(), 8, 0x08201D62);
    KX_PutU32(image.data(), 28, pairs);
    KX_PutU32(image.data(), 36, header);
    KX_PutU32(image.data(), 64, static_cast<std::uint32_t>(regions.size()));
    for (std::size_t k = 0; k < regions.size(); ++k) {
        // Region k targets 0x1000 * k, so region 1 targets 0x1000.
        KX_PutU32(image.data(), 68 + 8 * static_cast<std::uint32_t>(k),
                  0x1000 * static_cast<std::uint32_t>(k));
        KX_PutU32(image.data(), 72 + 8 * static_cast<std::uint32_t>(k), regions[k]);
    }
    return image;
}

void balance(Image& image) {
    // Word 4 is cleared first so that its old value does not count in the sum it is about to
    // cancel.
    KX_PutU32(image.data(), 4, 0);
    std::uint32_t sum = 0;
    // The at + 4 <= size condition skips a trailing partial word, so an image of odd length can be
    // balanced without reading past its end.
    for (std::uint32_t at = 0; at + 4 <= image.size(); at += 4) sum += KX_GetU32(image.data(), at);
    // Storing the negated sum makes the total wrap to exactly 0.
    KX_PutU32(image.data(), 4, 0u - sum);
}

std::uint32_t validate(const Image& image) {
    KX_NativeImage header;
    return KX_ValidateNativeImage(image.data(), static_cast<std::uint32_t>(image.size()), &header);
}

TEST(NativeImage, GoodImageAndItsRegions) {
    Image image = nativeImage({8192, 4096});
    balance(image);
    KX_NativeImage header;
    ASSERT_EQ(KX_STS_SUCCESS,
              KX_ValidateNativeImage(image.data(), static_cast<std::uint32_t>(image.size()), &header));
    EXPECT_EQ(1u, header.pairCount);
    EXPECT_EQ(0x1D62, header.pairs[0].vendor);
    EXPECT_EQ(0x0820, header.pairs[0].device);
    const KX_NativeRegion second = KX_NativeImageRegion(image.data(), header, 1);
    EXPECT_EQ(0x1000u, second.target);
    EXPECT_EQ(4096u, second.length);
    // 84 is the header size for two regions, and the 8,192 bytes of region 0 come before region 1.
    EXPECT_EQ(84u + 8192u, second.fileOffset);
}

// Every header value is checked against the file before it is used, and a bad image is refused before
// anything is sent for it.
TEST(NativeImage, BadImages) {
    // rebalance is false where the spoiled sum or length is the point of the case. Elsewhere the
    // sum is made good again, so the intended check, not the checksum, rejects the image.
    struct Case {
        const char* name;
        void (*spoil)(Image&);
        bool rebalance;
        std::uint32_t status;
    } cases[] = {
        {"wrong magic", [](Image& i) { KX_PutU32(i.data(), 0, 0x09012001); }, true, KX_STS_INVALID_BUFFER},
        {"length not a multiple of 4", [](Image& i) { i.push_back(0); }, false, KX_STS_INVALID_BUFFER},
        {"shorter than its header", [](Image& i) { i.resize(64); }, true, KX_STS_INVALID_BUFFER},
        {"word sum 1", [](Image& i) { i[100] ^= 1; }, false, KX_STS_INVALID_CHECKSUM},
        {"no controller pairs", [](Image& i) { KX_PutU32(i.data(), 28, 0); }, true, KX_STS_INVALID_PCI_ID},
        {"pairs running into their count", [](Image& i) { KX_PutU32(i.data(), 28, 6); }, true,
         KX_STS_INVALID_BUFFER},
        {"no regions", [](Image& i) { KX_PutU32(i.data(), 64, 0); }, true, KX_STS_INVALID_BUFFER},
        {"region table beyond the file", [](Image& i) { KX_PutU32(i.data(), 64, 0x10000000); }, true,
         KX_STS_INVALID_BUFFER},
        {"region data beyond the file", [](Image& i) { i.resize(i.size() - 512); }, true,
         KX_STS_INVALID_BUFFER},
        {"data offset beyond the file", [](Image& i) { KX_PutU32(i.data(), 36, 0xFFFFFF00); }, true,
         KX_STS_INVALID_BUFFER},
        {"region above 2 MiB", [](Image& i) { KX_PutU32(i.data(), 72, 0x200004); }, true,
         KXTL_STS_INVALID_BUFFER},
    };
    // Each case starts from a fresh good image, so spoils never accumulate. The cut to 64 bytes
    // falls below 68. Removing 512 bytes keeps the length a multiple of 4, so only the region-end
    // check can fail. The value at offset 72 is region 0's length, and the size limit fires before
    // the file-end check.
    for (const Case& c : cases) {
        Image image = nativeImage({8192, 4096});
        balance(image);
        c.spoil(image);
        if (c.rebalance) balance(image);
        EXPECT_EQ(c.status, validate(image)) << c.name;
    }
}

TEST(ImageKind, ByHeader) {
    // 64-byte zero buffers hold every offset written. mpi1 and mpi2 carry only their signature and
    // version words.
    Image mpi1(64, 0), mpi2(64, 0), bios(64, 0), rom(64, 0);
    KX_PutU32(mpi1.data(), 4, 0x5AEAA55A);
    KX_PutU32(mpi1.data(), 8, 0xA55AEAA5);
    KX_PutU32(mpi1.data(), 12, 0x5AA55AEA);
    KX_PutU32(mpi1.data(), 36, 0x01020304);
    KX_PutU32(mpi2.data(), 4, 0x5AFAA55A);
    KX_PutU32(mpi2.data(), 8, 0xA55AFAA5);
    KX_PutU32(mpi2.data(), 12, 0x5AA55AFA);
    KX_PutU32(mpi2.data(), 20, 0x05060708);
    KX_PutU16(bios.data(), 0, 0xAA55);
    KX_PutU16(bios.data(), 0x20, 0x1028);
    KX_PutU16(bios.data(), 0x22, 0x0072);
    rom = bios;
    KX_PutU16(rom.data(), 0x22, 0x0073);  // an option ROM of some other controller
    const auto kind = [](const Image& i) {
        return KX_ClassifyImage(i.data(), static_cast<std::uint32_t>(i.size()));
    };
    EXPECT_EQ(KX_ImageKind::kLsiFirmware, kind(mpi1));
    EXPECT_EQ(KX_ImageKind::kLsiFirmware, kind(mpi2));
    EXPECT_EQ(KX_ImageKind::kLsiBios, kind(bios));
    // No pair in KX_LSI_CONTROLLER_PAIRS has device 0x0073, so a valid option ROM header is not
    // enough on its own.
    EXPECT_EQ(KX_ImageKind::kNative, kind(rom));
    // 15 bytes end one short of the signature's last byte.
    EXPECT_EQ(KX_ImageKind::kNative, KX_ClassifyImage(mpi1.data(), 15));  // too short for the signature
    EXPECT_EQ(0x01020304u, KX_ImageFileVersion(mpi1.data(), 64));
    EXPECT_EQ(0x05060708u, KX_ImageFileVersion(mpi2.data(), 64));
    EXPECT_EQ(0u, KX_ImageFileVersion(bios.data(), 64));
    // A signature with the file ending before its version: no version, and nothing read past the end.
    const Image shortMpi2(mpi2.begin(), mpi2.begin() + 20);
    // Twenty bytes hold the MPI 2 signature but end exactly where its version word would start.
    EXPECT_EQ(0u, KX_ImageFileVersion(shortMpi2.data(), 20));
}

// An LSI image moves up by 4,096 bytes and its last chunk goes out whole: a buffer without that room is
// refused before any controller is asked.
TEST(LsiImage, BufferWithoutRoomIsRefused) {
    // 10,000 bytes round up to three whole 4,096-byte chunks, 12,288 bytes, plus the 4,096-byte
    // move. An image of exactly 4,096 bytes needs no rounding.
    EXPECT_EQ(4096u + 12288u, KX_FirmwareImageRoom(10000));
    EXPECT_EQ(4096u + 4096u, KX_FirmwareImageRoom(4096));
    Image image(12288, 0);
    KX_PutU32(image.data(), 4, 0x5AEAA55A);
    KX_PutU32(image.data(), 8, 0xA55AEAA5);
    KX_PutU32(image.data(), 12, 0x5AA55AEA);
    KX_GroupRecord nowhere{};
    std::memcpy(nowhere.path, "nowhere", 8);
    std::memcpy(nowhere.name, "Core9", 6);
    std::uint32_t total = 0;
    // 10,000 image bytes need 16,384 bytes, so the 12,288-byte vector is too small. The call fails
    // with the buffer status without reaching the core named by the "nowhere" group.
    EXPECT_EQ(KXTL_STS_INVALID_BUFFER,
              KX_ApiUpdateFirmwareInit(&nowhere, image.data(), 10000, 12288, 1, 1, 1, &total));
    EXPECT_EQ(0u, KX_GetU32(image.data(), 0));  // the image was not moved
}

TEST(Crc32, StandardCheckValueAndChaining) {
    const std::string check = "123456789";
    const auto* bytes = reinterpret_cast<const unsigned char*>(check.data());
    EXPECT_EQ(0xCBF43926u, KX_Crc32(bytes, check.size()));
    // Zero bytes return the start value 0, since the opening and closing complements cancel.
    EXPECT_EQ(0u, KX_Crc32(bytes, 0));
    // Long input goes through the sixteen-byte loop; any split gives the same CRC.
    std::vector<unsigned char> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 31 + 7);
    // A reference CRC computed bit by bit with the same polynomial, independent of the sliced
    // tables.
    std::uint32_t bitwise = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        bitwise ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            bitwise = (bitwise & 1u) != 0 ? (bitwise >> 1) ^ 0xEDB88320u : bitwise >> 1;
    }
    bitwise = ~bitwise;
    EXPECT_EQ(bitwise, KX_Crc32(data.data(), data.size()));
    // Splits at 15, 16 and 17 fall around one 16-byte step, while 1 and 999 leave almost
    // everything on one side. Together they check both loops and the chaining through the crc
    // argument.
    for (std::size_t split : {1u, 15u, 16u, 17u, 999u})
        EXPECT_EQ(bitwise, KX_Crc32(data.data() + split, data.size() - split, KX_Crc32(data.data(), split)))
            << split;
}

}  // namespace
