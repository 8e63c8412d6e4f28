/*
 * Table-driven tests of the display text routines. Each case feeds one raw value and compares the
 * exact text, so padding, rounding and the order in which bits are tested are all pinned.
 */
#include "frontend/text_routines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(SizeText, ScalesAndRoundsInSinglePrecision) {
    static const struct {
        std::uint64_t sectors;
        const char* text;
    } cases[] = {
        {0, "0.0MB"},
        {1, "0.0MB"},  // 512 bytes
        {1000000, "512.0MB"},
        {1953125, "1.0GB"},     // exactly 1000 MB is no longer below 1000
        {1953124, "1000.0MB"},  // 999.9995 MB still counts as megabytes
        {2000000000, "1.0TB"},
        {976562500, "500.0GB"},
        {std::uint64_t{1} << 63, "0.0MB"},  // from 2^63 on the value reads as nothing
        {~std::uint64_t{0}, "0.0MB"},
        // Double precision would print 4722366482.9TB: single precision rounds the megabytes first.
        {(std::uint64_t{1} << 63) - 1, "4722366464.0TB"},
    };
    // Each result is also held to at most 15 characters. The longest case, 2^63 - 1 sectors, gives
    // the 14-character "4722366464.0TB".
    for (const auto& c : cases) {
        const std::string text = sizeText(c.sectors);
        EXPECT_EQ(c.text, text) << c.sectors;
        EXPECT_LE(text.size(), 15u) << c.sectors;
    }
}

TEST(PortTypeText, FirstMatchWinsAndFlagsDecorate) {
    static const struct {
        std::uint32_t portType;
        const char* text;
    } cases[] = {
        {0x0, ""},
        {0x10000, "SAS"},
        {0x10000 | 0x200 | 0x1000, "SAS"},  // SAS wins and is never external
        {0x200, "SATA-II/NCQ"},
        {0x200 | 0x1000, "eSATA-II/NCQ"},
        {0x200 | 0x800 | 0x100, "SATA-II/NCQ"},
        {0x800, "SATA/SSD"},
        {0x800 | 0x1000, "eSATA/SSD"},
        {0x800 | 0x100, "SATA/SSD"},
        {0x100, "SATA"},
        {0x100 | 0x1000, "eSATA"},
        {0x100 | 0x8000, "SATA 4KN"},
        {0x8000, " 4KN"},  // an unknown port still shows the sector format
        {0x1000, ""},      // external alone names no port
        {0x10000 | 0x8000, "SAS 4KN"},
        {0x100 | 0x1000 | 0x8000, "eSATA 4KN"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, portTypeText(c.portType)) << std::hex << c.portType;
}

TEST(SpeedText, FastestBitFirstThenOneAndAHalf) {
    static const struct {
        std::uint32_t portType;
        const char* text;
    } cases[] = {
        {0x0, ""},        {0x4, "6Gb/sec"}, {0x7, "6Gb/sec"}, {0x1, "1.5Gb/s"},
        {0x3, "1.5Gb/s"}, {0x2, "3Gb/sec"}, {0x100, ""},      {0x10002, "3Gb/sec"},
    };
    // 0x7 has all three speed bits and picks 6 Gb/s. 0x10002 shows that port bits outside the
    // speed bits are ignored.
    for (const auto& c : cases) EXPECT_STREQ(c.text, speedText(c.portType)) << std::hex << c.portType;
}

TEST(FeatureTexts, CacheAndSmartPollKeepTheirWidths) {
    static const struct {
        std::uint32_t features;
        const char* cache;
        const char* smartPoll;
    } cases[] = {
        {0x0, "NC", " off "},
        {1u << 22, "W ", " off "},
        {1u << 24, "R ", " off "},
        {(1u << 22) | (1u << 24), "RW", " off "},
        {(1u << 22) | (1u << 24) | 0x4, "RW", " on  "},
        {0x4, "NC", " on  "},
        {1u << 23, "NC", " off "},  // the neighbouring bits mean nothing here
        {0x3 | 0x8, "NC", " off "},
    };
    // Bits 0x1, 0x2, 0x8 and bit 23 sit beside the tested bits and must change neither text.
    for (const auto& c : cases) {
        EXPECT_STREQ(c.cache, cacheText(c.features)) << std::hex << c.features;
        EXPECT_STREQ(c.smartPoll, smartPollText(c.features)) << std::hex << c.features;
    }
}

TEST(DiskTexts, OnlyTheTwoRenamedValuesChange) {
    EXPECT_STREQ("New", diskTypeText("Unknown"));
    EXPECT_STREQ("Disk", diskTypeText("Disk"));
    // Matching is exact, so lower-case "unknown" and "SMART_error " with a trailing blank pass
    // through unchanged.
    EXPECT_STREQ("unknown", diskTypeText("unknown"));
    EXPECT_STREQ("", diskTypeText(""));
    EXPECT_STREQ("SmartErr", diskStateText("SMART_error"));
    EXPECT_STREQ("Online", diskStateText("Online"));
    EXPECT_STREQ("SMART_error ", diskStateText("SMART_error "));
}

}  // namespace
