// The chunk checks of the simulated driver: what it refuses, and what reaches the flash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes/le.h"
#include "wire/request.h"

namespace sim {
namespace {

constexpr std::uint64_t kKey = 0x1234;

// Bitwise reflected CRC-32 (polynomial 0xEDB88320, start and final inversion all ones), computed
// over the whole 8,192-byte chunk rather than one piece, so `piece` can stamp the same value into
// both pieces.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

class ChunkChecks : public testing::Test {
  protected:
    void SetUp() override {
        Controller controller;
        // The key written at offset 32 of each piece must match this id; the "unknown controller"
        // case writes 99 there and gets 64.
        controller.keptId = kKey;
        controller.pciVendor = 0x1D62;
        controller.pciDevice = 0x0820;
        model_.controllers.push_back(controller);
        // Byte i holds i*13 cut to 8 bits (i = 20 gives 4), so a misplaced copy of either half
        // would fail the flash comparison.
        for (std::size_t i = 0; i < chunk_.size(); ++i) chunk_[i] = static_cast<std::uint8_t>(i * 13);
    }

    // Piece index (from 1) of the 8,192-byte chunk at target 0x100.
    std::vector<std::uint8_t> piece(std::uint32_t index) const {
        std::vector<std::uint8_t> block(5120, 0);
        le::put32(block, 0, 37);
        le::put64(block, 32, kKey);
        le::put32(block, 44, 8192);
        le::put32(block, 48, 4096);
        le::put32(block, 52, 0x100);
        le::put32(block, 56, 2);
        le::put32(block, 60, index);
        le::put32(block, 64, 1024);
        le::put32(block, 68, index == 2 ? 1 : 0);
        le::put32(block, 72, crc32(chunk_));
        le::put32(block, 76, 0x1D62);
        le::put32(block, 80, 0x0820);
        // Piece 1 carries chunk bytes 0..4095 and piece 2 bytes 4096..8191, each at block offset
        // 1024, which matches the data offset stamped at 64.
        std::copy(chunk_.begin() + 4096 * (index - 1), chunk_.begin() + 4096 * index, block.begin() + 1024);
        return block;
    }

    std::uint32_t send(const std::vector<std::uint8_t>& block) {
        RequestContext context{model_, device_, block, 37};
        // Dispatches to the write handler looked up by command code 37 and returns only its
        // status; 1 means accepted.
        return findWriteHandler(37)(context).status;
    }

    Model model_;
    std::string device_ = "KXConfig0";
    std::vector<std::uint8_t> chunk_ = std::vector<std::uint8_t>(8192);
};

TEST_F(ChunkChecks, WholeChunkReachesTheFlash) {
    EXPECT_EQ(1u, send(piece(1)));
    EXPECT_TRUE(model_.controllers[0].flash.empty());  // nothing is written before the last piece
    EXPECT_EQ(1u, send(piece(2)));
    const auto& flash = model_.controllers[0].flash;
    // The flash grows to target plus chunk size: 0x100 + 8192 = 8448 bytes.
    ASSERT_EQ(0x100u + 8192u, flash.size());
    EXPECT_TRUE(std::equal(chunk_.begin(), chunk_.end(), flash.begin() + 0x100));
}

TEST_F(ChunkChecks, Refusals) {
    struct Case {
        const char* name;
        void (*spoil)(std::vector<std::uint8_t>&);
        std::uint32_t status;
    } cases[] = {
        {"unknown controller", [](std::vector<std::uint8_t>& b) { le::put64(b, 32, 99); }, 64},
        {"another PCI pair", [](std::vector<std::uint8_t>& b) { le::put32(b, 80, 0x58); }, 73},
        {"data not at 1024", [](std::vector<std::uint8_t>& b) { le::put32(b, 64, 512); }, 21},
        {"piece above 4096", [](std::vector<std::uint8_t>& b) { le::put32(b, 48, 4100); }, 21},
        {"wrong piece count", [](std::vector<std::uint8_t>& b) { le::put32(b, 56, 3); }, 21},
        {"last flag too early", [](std::vector<std::uint8_t>& b) { le::put32(b, 68, 1); }, 66},
        {"piece out of order", [](std::vector<std::uint8_t>& b) { le::put32(b, 60, 2); }, 66},
    };
    // Every case spoils a fresh first piece, so no refused piece can leave a partial chunk for the
    // next case.
    for (const Case& c : cases) {
        auto block = piece(1);
        c.spoil(block);
        EXPECT_EQ(c.status, send(block)) << c.name;
    }
    EXPECT_TRUE(model_.controllers[0].flash.empty());
}

TEST_F(ChunkChecks, BadCrcDropsTheChunk) {
    auto second = piece(2);
    // Offset 2000 lies in the data (chunk byte 4096 + 976), so the header still passes and only
    // the CRC over the joined chunk differs.
    second[2000] ^= 0xFF;
    EXPECT_EQ(1u, send(piece(1)));
    EXPECT_EQ(65u, send(second));
    EXPECT_TRUE(model_.controllers[0].flash.empty());
    // A second piece without its first is out of sequence.
    EXPECT_EQ(66u, send(piece(2)));
}

}  // namespace
}  // namespace sim
