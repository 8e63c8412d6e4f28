// The fuzz targets' seed corpora are well-formed for the readers they feed: tests/fuzz/make_seeds.py
// builds them from the layouts on its own side, and a seed the product rejects at its first check would
// start the fuzzer where it starts without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/firmware_image.h"
#include "channel/kx_status.h"
#include "channel/os_mapping_decode.h"
#include "config/kx_core.h"
#include "maintenance/smart_report.h"
#include "monitor/follow_state.h"
#include "platform/pe_version_resource.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Reads a whole corpus file from the source tree as bytes. A file that cannot be opened is
// reported as a failure and yields an empty vector.
Bytes seed(const std::string& name) {
    std::ifstream in(std::string(VEZER_SOURCE_DIR) + "/tests/fuzz/corpus/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Narrows the size to the 32-bit length the image readers take.
std::uint32_t length(const Bytes& bytes) {
    return static_cast<std::uint32_t>(bytes.size());
}

// The first byte picks the layout and the text form; the rest is the record area of a reply.
TEST(FuzzSeeds, ConfigRepliesDecodeEveryRecord) {
    struct Case {
        const char* file;
        ConfigLayout layout;
    };
    for (const Case& c : {Case{"current.bin", ConfigLayout::kCurrent},
                          Case{"previous-markup.bin", ConfigLayout::kPrevious}}) {
        const Bytes input = seed(std::string("config_reply/") + c.file);
        ASSERT_FALSE(input.empty()) << c.file;
        // A zeroed reply of full size, with the seed's bytes after the first placed at the records
        // offset. The seed has to fit in the space after that offset.
        Bytes reply(KX_CONFIG_REPLY_SIZE);
        std::copy(input.begin() + 1, input.end(), reply.begin() + KX_CONFIG_RECORDS_OFFSET);
        // A detached core decodes the buffer without a driver. Each seed must give one controller,
        // two disks, one array and a sepCount of 1.
        KX_Core core(".", "Core1", KX_DetachedCore{});
        core.KX_DecodeConfig(reply.data(), KX_CONFIG_REPLY_SIZE, c.layout);
        EXPECT_EQ(1u, core.controllerCount) << c.file;
        EXPECT_EQ(2u, core.physicalDeviceCount) << c.file;
        EXPECT_EQ(1u, core.logicalDeviceCount) << c.file;
        EXPECT_EQ(1u, core.sepCount) << c.file;
        // The text gets 64 KiB of room and is then cut to the length the writer returns. The bit
        // of value 2 in the seed's first byte sets the writer's last flag.
        std::string text(64 * 1024, '\0');
        text.resize(core.KX_WriteConfigText(text.data(), static_cast<std::uint32_t>(text.size()), false, true,
                                            (input[0] & 2) != 0));
        EXPECT_NE(std::string::npos, text.find("Mirror")) << c.file;
    }
}

TEST(FuzzSeeds, FirmwareImagesAreOfTheirKind) {
    const Bytes mpi1 = seed("firmware_image/lsi-mpi1.bin");
    // Each image's kind is checked along with the version its header holds: 0x01020304 for the
    // MPI1 seed and 0x05060708 for the MPI2 seed.
    EXPECT_TRUE(KX_IsMpi1Image(mpi1.data(), length(mpi1)));
    EXPECT_EQ(0x01020304u, KX_ImageFileVersion(mpi1.data(), length(mpi1)));
    const Bytes mpi2 = seed("firmware_image/lsi-mpi2.bin");
    EXPECT_TRUE(KX_IsMpi2Image(mpi2.data(), length(mpi2)));
    EXPECT_EQ(0x05060708u, KX_ImageFileVersion(mpi2.data(), length(mpi2)));
    const Bytes bios = seed("firmware_image/lsi-bios.bin");
    EXPECT_EQ(KX_ImageKind::kLsiBios, KX_ClassifyImage(bios.data(), length(bios)));
}

TEST(FuzzSeeds, NativeImagesPassEveryCheck) {
    struct Case {
        const char* file;
        std::uint32_t pairs;
        std::uint32_t regions;
    };
    for (const Case& c : {Case{"native-one-region.bin", 1, 1}, Case{"native-three-regions.bin", 2, 3}}) {
        const Bytes image = seed(std::string("firmware_image/") + c.file);
        KX_NativeImage header;
        ASSERT_EQ(KX_STS_SUCCESS, KX_ValidateNativeImage(image.data(), length(image), &header)) << c.file;
        EXPECT_EQ(KX_ImageKind::kNative, KX_ClassifyImage(image.data(), length(image)));
        EXPECT_EQ(c.pairs, header.pairCount) << c.file;
        EXPECT_EQ(c.regions, header.regionCount) << c.file;
        // The last region's data ends the file.
        const KX_NativeRegion last = KX_NativeImageRegion(image.data(), header, c.regions - 1);
        // fileOffset is widened to size_t before the addition, so the sum is not taken in 32 bits.
        EXPECT_EQ(image.size(), std::size_t{last.fileOffset} + last.length) << c.file;
    }
}

TEST(FuzzSeeds, SmartPagesDecodeAsValidReports) {
    const char* const files[] = {"0-directory.bin",     "1-summary.bin",        "2-self-test.bin",
                                 "3-comprehensive.bin", "4-extended-error.bin", "5-extended-self-test.bin",
                                 "6-attributes.bin"};
    // The files array is in report order, so report r reads file r, and that seed's first byte
    // must equal r.
    for (int report = 0; report < kSmartReportCount; ++report) {
        const Bytes input = seed(std::string("smart_pages/") + files[report]);
        ASSERT_FALSE(input.empty());
        EXPECT_EQ(report, input[0]) << files[report];
        // The rest of the seed is the page. A report whose text lacks Device reports no counts as
        // decoded.
        const std::string text = formatSmartReport(report, input.data() + 1, input.size() - 1);
        EXPECT_EQ(std::string::npos, text.find("Device reports no")) << files[report];
    }
}

TEST(FuzzSeeds, OsMappingRepliesName) {
    const Bytes inquiry = seed("os_mapping/inquiry.bin");
    // Each os_mapping seed's first byte is skipped and the rest passed as the reply. The extents
    // must name disks 3 and 5, filling two of the KX_MAX_VOLUME_DISKS slots.
    EXPECT_TRUE(KX_InquiryReplyHasConfigDevice(inquiry.data() + 1, inquiry.size() - 1));
    const Bytes page = seed("os_mapping/array-page.bin");
    EXPECT_EQ(12, KX_ArrayNumberOfPageReply(page.data() + 1, page.size() - 1));
    const Bytes extents = seed("os_mapping/extents.bin");
    int disks[KX_MAX_VOLUME_DISKS] = {};
    ASSERT_EQ(2, KX_DiskNumbersOfExtentsReply(extents.data() + 1, extents.size() - 1, disks));
    EXPECT_EQ(3, disks[0]);
    EXPECT_EQ(5, disks[1]);
}

TEST(FuzzSeeds, PeFilesCarryTheirVersionStrings) {
    struct Case {
        const char* file;
        const char* table;
    };
    // Each PE seed keeps its FileVersion under a different string table key. Both must read
    // 5.1.2.3.
    for (const Case& c : {Case{"pe32plus.sys", "040904b0"}, Case{"pe32.sys", "040904e4"}}) {
        const Bytes image = seed(std::string("pe_version/") + c.file);
        std::size_t offset = 0;
        std::size_t size = 0;
        // findVersionResource gives the resource's offset and size within the image, and
        // versionString looks the value up inside that span by its path.
        ASSERT_TRUE(pe::findVersionResource(image.data(), image.size(), &offset, &size)) << c.file;
        std::string text;
        ASSERT_TRUE(pe::versionString(image.data() + offset, size,
                                      (std::string("\\StringFileInfo\\") + c.table + "\\FileVersion").c_str(),
                                      &text))
            << c.file;
        EXPECT_EQ("5.1.2.3", text) << c.file;
    }
}

TEST(FuzzSeeds, FollowStateFilesAreRead) {
    struct Case {
        const char* file;
        int group[2];
        std::uint32_t next[2];
    };
    // Each case lists two groups and the next value expected for each. out-of-order lists group 7
    // before group 1 and holds the largest 32-bit value, 4294967295, for group 7.
    for (const Case& c : {Case{"state", {0, 2}, {43, 7}}, Case{"out-of-order", {7, 1}, {4294967295u, 0}}}) {
        const Bytes text = seed(std::string("follow_state/") + c.file);
        FollowState state;
        ASSERT_EQ(FollowStateRead::kRead,
                  parseFollowState(reinterpret_cast<const char*>(text.data()), text.size(), &state))
            << c.file;
        FollowState expected;
        // Groups not listed stay as a default FollowState has them, so the == comparison also
        // shows that nothing else was read.
        for (int i = 0; i < 2; ++i) {
            expected.known[c.group[i]] = true;
            expected.next[c.group[i]] = c.next[i];
        }
        EXPECT_TRUE(state == expected) << c.file;
    }
}

}  // namespace
