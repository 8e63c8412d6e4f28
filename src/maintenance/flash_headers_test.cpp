#include "maintenance/flash_headers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Flash = std::vector<unsigned char>;

void put32(Flash& f, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) f.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}

// Feeds the flash to the walk block by block, as the read-back does.
std::string walk(const Flash& flash, FlashHeaderLayout layout = FlashHeaderLayout::kMpi1) {
    FlashHeaderWalk headers(layout);
    std::string text;
    for (std::size_t at = 0; at < flash.size(); at += kFlashBlockSize)
        headers.takeBlock(flash.data() + at, kFlashBlockSize, static_cast<std::uint32_t>(at), text);
    return text;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(FlashHeaderWalk, FollowsTheChainAcrossBlocks) {
    Flash flash(3 * kFlashBlockSize, 0);
    put32(flash, 48, 0x1100);           // first header -> 0x1100 (second block)
    put32(flash, 0x1100 + 12, 0x2200);  // -> 0x2200 (third block)
    const std::string text = walk(flash);
    EXPECT_EQ(1u, count(text, "LSI Firmware Image\n"));
    EXPECT_NE(std::string::npos, text.find("  Extended Firmware Image found at offset 1100\n"));
    EXPECT_NE(std::string::npos, text.find("  Extended Firmware Image found at offset 2200\n"));
}

// A next offset that points back, or at the header itself, ends the walk instead of printing for ever.
TEST(FlashHeaderWalk, OffsetsMustIncrease) {
    Flash flash(2 * kFlashBlockSize, 0);
    put32(flash, 48, 0x200);
    put32(flash, 0x200 + 12, 0x200);  // itself
    EXPECT_EQ(1u, count(walk(flash), "Extended Firmware Image found"));

    put32(flash, 0x200 + 12, 0x100);  // backwards
    EXPECT_EQ(1u, count(walk(flash), "Extended Firmware Image found"));
}

// A header that starts near the end of a block would be read past the block: the walk ends there.
TEST(FlashHeaderWalk, HeaderRunningPastItsBlockEndsTheWalk) {
    Flash flash(2 * kFlashBlockSize, 0);
    put32(flash, 48, kFlashBlockSize - 8);
    const std::string text = walk(flash);
    EXPECT_EQ(1u, count(text, "LSI Firmware Image\n"));
    EXPECT_EQ(0u, count(text, "Extended Firmware Image found"));

    // Fed a short final block, the walk reads nothing beyond it either.
    Flash small(100, 0);
    FlashHeaderWalk headers(FlashHeaderLayout::kMpi1);
    std::string none;
    headers.takeBlock(small.data(), static_cast<std::uint32_t>(small.size()), 0, none);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(headers.done());
}

// The names come from the flash through the driver: a line feed in them must not forge a line.
TEST(FlashHeaderWalk, NamesShowControlBytesAsTheReportsDo) {
    Flash flash(kFlashBlockSize, 0);
    const std::string name = "FW 2.0\n  FWVersion:                99";
    std::copy(name.begin(), name.begin() + 31, flash.begin() + 68);
    const std::string text = walk(flash);
    const std::string shown = "FW 2.0?  FWVersion:" + std::string(12, ' ');  // 31 characters at most
    EXPECT_NE(std::string::npos, text.find("\n  VersionName:              " + shown + "\n")) << text;
    EXPECT_EQ(1u, count(text, "\n  FWVersion:")) << text;
}

TEST(FlashHeaderWalk, Layouts) {
    Flash flash(kFlashBlockSize, 0);
    put32(flash, 48, 0x400);
    EXPECT_EQ(1u, count(walk(flash, FlashHeaderLayout::kMpi2), "LSI Firmware Image\n"));
    EXPECT_EQ(0u, count(walk(flash, FlashHeaderLayout::kMpi2), "Extended"));
    EXPECT_TRUE(walk(flash, FlashHeaderLayout::kNone).empty());
    EXPECT_EQ(FlashHeaderLayout::kMpi1, flashHeaderLayout(0x58));
    EXPECT_EQ(FlashHeaderLayout::kMpi2, flashHeaderLayout(0x72));
    EXPECT_EQ(FlashHeaderLayout::kNone, flashHeaderLayout(0x820));
}

}  // namespace
