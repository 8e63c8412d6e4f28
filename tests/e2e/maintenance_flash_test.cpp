// Firmware update and read-back end to end: vezer -M -f / -fr against rorudo-sim, checked in the output,
// in the chunk requests the simulated driver received (its journal) and in the controller's flash.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads four bytes at `at` as a little-endian word, so bytes 78 56 34 12 give 0x12345678; `at()`
// throws std::out_of_range unless four bytes remain.
std::uint32_t get32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
                                      static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}

// Inverse of get32: stores the low byte first. It only overwrites, so the buffer must already be
// long enough, and `at()` throws otherwise.
void put32(Bytes& b, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Bitwise CRC-32 with the common reflected polynomial, an all-ones start and a final complement. A
// zero length returns 0. The chunk tests use it to predict the CRC field the tool sends.
std::uint32_t crc32(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// The `i >> 9` term stops the bytes from repeating. With `i * 7` alone they would repeat every 256
// bytes, because 7*256 ≡ 0 mod 256. With seed 1, byte 0 is 1, byte 4096 is 9 and byte 512 is 2.
// Pieces that are misplaced or swapped therefore fail the comparisons.
Bytes pattern(std::size_t length, std::uint8_t seed) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 9));
    return bytes;
}

// One block of image data and the flash offset it is written to. The tests use targets 0 and 8192
// and expect flash to hold the blocks back to back.
struct Region {
    std::uint32_t target;
    Bytes data;
};

// A native image for the given controller pairs and regions, its word sum balanced to 0 at offset 4.
Bytes nativeImage(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& pairs,
                  const std::vector<Region>& regions, const std::string& version) {
    // 68 fixed bytes, then a (target, size) pair of 8 bytes for each region. Two regions give 84
    // bytes. The vector starts zeroed, so any field not written stays 0.
    const std::size_t header = 68 + 8 * regions.size();
    Bytes image(header, 0);
    put32(image, 0, 0x09012000);
    // Each pair packs the vendor in the low half and the device in the high half. Slots at 8..24
    // leave room for five pairs before the count at 28.
    for (std::size_t j = 0; j < pairs.size(); ++j)
        put32(image, 8 + 4 * j, pairs[j].first | pairs[j].second << 16);
    put32(image, 28, static_cast<std::uint32_t>(pairs.size()));
    // The header length, so the reader can find where region data starts.
    put32(image, 36, static_cast<std::uint32_t>(header));
    // Copied without a terminator. The zeroed bytes after it end the name, and 20 bytes fit before
    // the region count at 64.
    for (std::size_t i = 0; i < version.size(); ++i) image[44 + i] = static_cast<std::uint8_t>(version[i]);
    put32(image, 64, static_cast<std::uint32_t>(regions.size()));
    for (std::size_t k = 0; k < regions.size(); ++k) {
        put32(image, 68 + 8 * k, regions[k].target);
        put32(image, 72 + 8 * k, static_cast<std::uint32_t>(regions[k].data.size()));
        // Region data follows the header in region order with no padding. Only sizes are stored,
        // so each region's start follows from the sizes of the regions before it.
        image.insert(image.end(), regions[k].data.begin(), regions[k].data.end());
    }
    // Offset 4 is still 0 during this sum, so storing its negation makes the word sum of the whole
    // image wrap to 0. For example, a sum of 0x10 stores 0xFFFFFFF0. The image length must be a
    // multiple of 4 or get32 throws.
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < image.size(); at += 4) sum += get32(image, at);
    put32(image, 4, 0u - sum);
    return image;
}

// An LSI firmware image with the MPI 1.x header: FWVersion at 36, a configuration image's extended header
// at 0x1F00.
Bytes lsiImage(std::size_t length, std::uint32_t version) {
    // The pattern fills the body and the first 0x100 bytes are cleared for the header. The -fr
    // display in LsiImageAndHeaderDisplay shows which field each offset below becomes.
    Bytes image = pattern(length, 0x33);
    for (std::size_t i = 0; i < 0x100; ++i) image[i] = 0;
    put32(image, 0, 0xEA000012);
    put32(image, 4, 0x5AEAA55A);
    put32(image, 8, 0xA55AEAA5);
    put32(image, 12, 0x5AA55AEA);
    put32(image, 28, 0xCAFE);
    // Shown as "VendorId + ProductId 1000 - 58": vendor in the low half, product in the high half.
    // It matches the controller that start(0x1000, 0x0058, ...) builds.
    put32(image, 32, 0x00581000);
    put32(image, 36, version);
    put32(image, 44, static_cast<std::uint32_t>(length));
    // NextImageHeaderOffset. It points at the extended header written at 0x1F00 below, so `length`
    // must exceed 0x1F00 + 56 (7992). The tests use 9000 and 10000.
    put32(image, 48, 0x1F00);
    const char name[] = "KX-LSI-FW 2.0";
    for (std::size_t i = 0; i + 1 < sizeof name; ++i) image[68 + i] = static_cast<std::uint8_t>(name[i]);
    const char vendor[] = "LSI Logic";
    for (std::size_t i = 0; i + 1 < sizeof vendor; ++i) image[104 + i] = static_cast<std::uint8_t>(vendor[i]);
    // Clears the 56 bytes of the extended header that the pattern filled. Every field not set
    // below then shows as 0 in the display.
    for (std::size_t i = 0x1F00; i < 0x1F00 + 56; ++i) image[i] = 0;
    image[0x1F00] = 3;
    put32(image, 0x1F00 + 8, 0x800);
    put32(image, 0x1F00 + 24, 0x4E564441);
    image[0x1F00 + 28] = 1;
    return image;
}

// Byte-for-byte conversion for writeFile and for comparing with readFile. No encoding is applied.
std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Two hex digits per byte. A trailing odd digit is ignored, and std::stoul throws on a non-hex
// pair. An empty string gives an empty flash.
Bytes fromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The exact warning the tool prints before any controller is updated. Each expected update output
// includes it.
const char kWarningBox[] =
    "*************************************************\n"
    "*                                               *\n"
    "*  WARNING! Please do not stop kxadm or reboot  *\n"
    "*  while the update is in progress.             *\n"
    "*                                               *\n"
    "*************************************************\n";

// A simulator on the default system, or on one whose controller has another PCI pair and BIOS build.
class Flash : public testing::Test {
  protected:
    // With vendor 0 no scenario is written, and an empty path is passed on. Otherwise the first
    // controller of the default scenario gets the given PCI pair and biosBuild. The text after '+'
    // in biosBuild is what the LSI tests see reported as the current version.
    void start(std::uint16_t vendor = 0, std::uint16_t device = 0, const std::string& biosBuild = "") {
        std::string scenarioFile;
        if (vendor != 0) {
            nlohmann::json scenario = testsupport::defaultScenario();
            auto& controller = scenario.at("controllers").at(0);
            controller["pciVendor"] = vendor;
            controller["pciDevice"] = device;
            controller["biosBuild"] = biosBuild;
            scenarioFile = dir_.file("scenario.json");
            testsupport::writeFile(scenarioFile, scenario.dump());
        }
        sim_ = std::make_unique<testsupport::Simulator>(testsupport::defaultSimulatorOptions(scenarioFile));
        ASSERT_TRUE(sim_->ready()) << sim_->startError();
        // Clearing the journal leaves only the requests made by the test's own vezer runs for
        // writesOf to see.
        testsupport::clearJournal(*sim_);
    }

    // Distinct names let one test keep several images in the same temporary directory.
    std::string imageFile(const Bytes& image, const std::string& name = "image.bin") {
        testsupport::writeFile(dir_.file(name), asText(image));
        return dir_.file(name);
    }

    // Controller 0's flash, taken from the simulator's model dump. It is empty when nothing has
    // been written.
    Bytes flash() {
        const auto dump = testsupport::dumpModel(*sim_);
        return fromHex(dump.at("controllers").at(0).at("flash").get<std::string>());
    }

    // The writes of command `command`, in order.
    std::vector<Bytes> writesOf(std::uint32_t command) {
        std::vector<Bytes> writes;
        for (testsupport::JournalEntry& entry : testsupport::commandWrites(*sim_, command))
            writes.push_back(std::move(entry.data));
        return writes;
    }

    // Declared before sim_, so it is destroyed after the simulator that uses files inside it.
    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::Simulator> sim_;
};

TEST_F(Flash, NativeImageAndReadBack) {
    start();
    const Bytes first = pattern(8192, 1), second = pattern(4096, 2);
    const Bytes image =
        nativeImage({{0x1000, 0x0058}, {0x1D62, 0x0820}}, {{0, first}, {8192, second}}, "VZ-2.5.0");
    const std::string file = imageFile(image);

    const auto result = sim_->runVezer({"-M", "-f", file});
    EXPECT_EQ(0, result.exitStatus);
    // Update progress for the three 4096-byte pieces is shown as 0%, 50% and 100%.
    EXPECT_EQ(std::string("\n\n\nUpdating 1 controller(s) with firmware version <VZ-2.5.0>\n\n") +
                  kWarningBox +
                  "\rUpdating Controller 0: [0%]\rUpdating Controller 0: [50%]\rUpdating Controller 0: [100%]"
                  "\tSuccess!\n\n\nController(s) updated successfully\n\n",
              result.standardOutput);

    // The pairs were offered in order; the second one is the controller's.
    const auto checks = writesOf(41);
    // One check request (command 41) for each pair offered. The vendor is at offset 40 and the
    // device at 44.
    ASSERT_EQ(2u, checks.size());
    EXPECT_EQ(0x1000u, get32(checks[1 - 1], 40));
    EXPECT_EQ(0x1D62u, get32(checks[1], 40));
    EXPECT_EQ(0x0820u, get32(checks[1], 44));

    // Region 0 is one chunk of 8192 bytes in two pieces; region 1 keeps the 8192-byte chunk size and is
    // one partial chunk of 4096 bytes.
    const auto chunks = writesOf(37);
    // 12288 bytes in 4096-byte pieces gives three chunk writes (command 37).
    ASSERT_EQ(3u, chunks.size());
    struct Expected {
        std::uint32_t chunk, piece, target, pieces, index, last, crc;
        const std::uint8_t* data;
    } expected[] = {
        {8192, 4096, 0, 2, 1, 0, crc32(first.data(), 8192), first.data()},
        {8192, 4096, 0, 2, 2, 1, crc32(first.data(), 8192), first.data() + 4096},
        {4096, 4096, 8192, 1, 1, 1, crc32(second.data(), 4096), second.data()},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const Bytes& w = chunks[i];
        const Expected& e = expected[i];
        // Each write is a 1024-byte header (the length at 64 says so) followed by 4096 data bytes.
        // The piece index counts from 1, and the last flag is set on the final piece of a chunk.
        // The CRC covers the whole chunk and is repeated in each piece.
        ASSERT_EQ(5120u, w.size());
        EXPECT_EQ(1u, get32(w, 16));
        EXPECT_EQ(e.chunk, get32(w, 44)) << i;
        EXPECT_EQ(e.piece, get32(w, 48)) << i;
        EXPECT_EQ(e.target, get32(w, 52)) << i;
        EXPECT_EQ(e.pieces, get32(w, 56)) << i;
        EXPECT_EQ(e.index, get32(w, 60)) << i;
        EXPECT_EQ(1024u, get32(w, 64)) << i;
        EXPECT_EQ(e.last, get32(w, 68)) << i;
        EXPECT_EQ(e.crc, get32(w, 72)) << i;
        EXPECT_EQ(0x1D62u, get32(w, 76)) << i;
        EXPECT_EQ(0x0820u, get32(w, 80)) << i;
        EXPECT_TRUE(std::equal(e.data, e.data + 4096, w.begin() + 1024)) << i;
    }

    // Progress messages at 40% and 100% (the chunk about to be sent), then the end of the update.
    const auto messages = writesOf(39);
    // Command 39 messages carry their code at offset 32 and a percentage at 40.
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ(1128u, get32(messages[0], 32));
    EXPECT_EQ(40u, get32(messages[0], 40));
    EXPECT_EQ(100u, get32(messages[1], 40));
    EXPECT_EQ(1129u, get32(messages[2], 32));

    // Targets 0 and 8192 with an 8192-byte first region put the regions end to end from offset 0.
    Bytes regions = first;
    regions.insert(regions.end(), second.begin(), second.end());
    EXPECT_EQ(regions, flash());

    const std::string copy = dir_.file("copy.bin");
    // Read-back writes all of flash to the file: 0x3000 = 8192 + 4096 bytes.
    const auto read = sim_->runVezer({"-M", "-fr", copy});
    EXPECT_EQ(0, read.exitStatus);
    EXPECT_EQ(
        "\n\nDriver firmware size is 0x3000 bytes for Flash Image 1\nWrote 0x3000 (12288) bytes to file " +
            copy + "\n",
        read.standardOutput);
    EXPECT_EQ(asText(regions), testsupport::readFile(copy));
}

TEST_F(Flash, LsiImageAndHeaderDisplay) {
    // The PCI pair matches the image's 0x00581000 word, and the build suffix 10000 is shown as the
    // running version 00010000.
    start(0x1000, 0x0058, "1.0.0.0+10000");
    const Bytes image = lsiImage(10000, 0x20000);
    const auto result = sim_->runVezer({"-M", "-f", imageFile(image)});
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ(std::string("\n\n\nUpdating 1 controllers from LSI FW version 00010000 to 00020000\n") +
                  kWarningBox +
                  "\rUpdating Controller 0: [0%]\rUpdating Controller 0: [25%]\rUpdating Controller 0: [50%]"
                  "\rUpdating Controller 0: [75%]\rUpdating Controller 0: [100%]\tSuccess!\n"
                  "\n\nController(s) updated successfully\n\n",
              result.standardOutput);

    // The wrapper header first, then the image in 4,096-byte chunks at 0, 4096 and 8192; the bytes after
    // the image in the last chunk are zero.
    const auto chunks = writesOf(37);
    // A wrapper write, then ceil(10000 / 4096) = 3 image chunks.
    ASSERT_EQ(4u, chunks.size());
    const Bytes& wrapper = chunks[0];
    // The wrapper header starts at 1024. It holds the image length, the word from offset 4, a 1 at
    // +20, and at +24 the XOR of the length, 1 and the word at +16. The test recomputes that XOR
    // without fixing +16.
    EXPECT_EQ(10000u, get32(wrapper, 1024));
    EXPECT_EQ(0x5AEAA55Au, get32(wrapper, 1028));
    EXPECT_EQ(1u, get32(wrapper, 1024 + 20));
    EXPECT_EQ(10000u ^ 1u ^ get32(wrapper, 1024 + 16), get32(wrapper, 1024 + 24));
    // The controller's PCI pair at the same offsets as in native chunks.
    EXPECT_EQ(0x1000u, get32(wrapper, 76));
    EXPECT_EQ(0x58u, get32(wrapper, 80));
    for (std::uint32_t i = 1; i < 4; ++i) EXPECT_EQ((i - 1) * 4096, get32(chunks[i], 52)) << i;
    const Bytes& last = chunks[3];
    // The last chunk holds image bytes 8192..9999 (1808 bytes); the remaining 2288 bytes of its
    // piece must be zero.
    EXPECT_TRUE(std::equal(image.begin() + 8192, image.end(), last.begin() + 1024));
    EXPECT_TRUE(
        std::all_of(last.begin() + 1024 + (10000 - 8192), last.end(), [](std::uint8_t b) { return b == 0; }));
    // Flash receives the image alone; the wrapper header is not stored.
    EXPECT_EQ(image, flash());

    // Without a file name, -fr prints the image header instead. 0x2710 is 10000.
    const auto shown = sim_->runVezer({"-M", "-fr"});
    EXPECT_EQ(0, shown.exitStatus);
    EXPECT_EQ(
        "\n\nDriver firmware size is 0x2710 bytes for Flash Image 1\n"
        "LSI Firmware Image\n"
        "  ArmBranchInstruction0:    ea000012\n"
        "  Signature0:               5aeaa55a\n"
        "  Signature1:               a55aeaa5\n"
        "  Signature2:               5aa55aea\n"
        "  ArmBranchInstruction1:    0\n"
        "  ArmBranchInstruction2:    0\n"
        "  Checksum:                 cafe\n"
        "  VendorId + ProductId      1000 - 58\n"
        "  FWVersion:                20000\n"
        "  SeqCodeVersion:           0\n"
        "  ImageSize:                2710\n"
        "  NextImageHeaderOffset:    1f00\n"
        "  LoadStartAddress:         0\n"
        "  IopResetVectorValue:      0\n"
        "  IopResetRegAddr:          0\n"
        "  VersionNameWhat:          0\n"
        "  VersionName:              KX-LSI-FW 2.0\n"
        "  VendorName:               LSI Logic\n"
        "  Extended Firmware Image found at offset 1f00\n"
        "    ImageType:              3\n"
        "    Checksum:               0\n"
        "    ImageSize:              800\n"
        "    NextImageHeaderOffset:  0\n"
        "    LoadStartAddress:       0\n"
        "    -- Configuration Header --\n"
        "      Signature:            4e564441\n"
        "      State:                1\n"
        "      Checksum:             0\n"
        "      TotalBytes:           0\n"
        "      NvdataVersion:        0\n"
        "      MpiVersion:           0\n"
        "      CdhSize:              0\n"
        "      CdeSize:              0\n"
        "      PphSize:              0\n"
        "      ProdIdSize:           0\n"
        "      NbrDirEntries:        0\n"
        "      NbrPersistDirEntries: 0\n"
        "      SeepromFwVarsOffset:  0\n"
        "      SeepromBufferOffset:  0\n",
        shown.standardOutput);
}

// The running version is not older than the file's: refused unless forced.
TEST_F(Flash, LsiVersionRule) {
    // The running version (20000) equals the file's 0x20000, so the update is refused with exit 1
    // and no check request is sent.
    start(0x1000, 0x0058, "1.0.0.0+20000");
    const std::string file = imageFile(lsiImage(9000, 0x20000));
    const auto refused = sim_->runVezer({"-M", "-f", file});
    EXPECT_EQ(1, refused.exitStatus);
    EXPECT_EQ(
        "\n\n\nError: Not updating firmware to previous or current version\nCurrent version: 00020000, file "
        "\"" +
            file + "\" version: 00020000\nUse -ff to override\n",
        refused.standardOutput);
    EXPECT_TRUE(writesOf(41).empty());

    // -ff passes the same file, and flash then holds all 9000 bytes.
    const auto forced = sim_->runVezer({"-M", "-f", file, "-ff"});
    EXPECT_EQ(0, forced.exitStatus);
    EXPECT_NE(std::string::npos, forced.standardOutput.find("from LSI FW version 00020000 to 00020000\n"));
    EXPECT_EQ(9000u, flash().size());
}

// Images that must not reach the controller: each is refused with its message before anything is sent.
TEST_F(Flash, BadImagesAreRefusedBeforeAnythingIsSent) {
    start();
    const Bytes good = nativeImage({{0x1D62, 0x0820}}, {{0, pattern(4096, 5)}}, "VZ");
    Bytes badSum = good;
    // Offset 200 lies in region data (the header is 76 bytes), so one flipped bit breaks the zero
    // word sum.
    badSum[200] ^= 1;
    // A header that promises more region data than the file holds, with its word sum still 0.
    Bytes truncated = nativeImage({{0x1D62, 0x0820}}, {{0, pattern(4096, 5)}}, "VZ");
    // Dropping 1024 bytes leaves the header claiming 4096. Word 4 is then reduced by the new total
    // S, which already includes its old value c, so the sum is S - c + (c - S) = 0.
    truncated.resize(truncated.size() - 1024);
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < truncated.size(); at += 4) sum += get32(truncated, at);
    put32(truncated, 4, get32(truncated, 4) - sum);
    // 4 bytes past the 2097152-byte limit named in the error.
    const Bytes oversized(0x200000 + 4, 0);

    const std::string progress = "\rUpdating Controller 0: [0%]";
    const std::string banner =
        std::string("\nUpdating 1 controller(s) with firmware version <VZ>\n\n") + kWarningBox;
    struct Case {
        const char* name;
        Bytes image;
        std::string expected;
    } cases[] = {
        {"sum.bin", badSum, banner + progress + "\tFlash Fail!\nError: Invalid file checksum - "},
        {"short.bin", truncated, banner + progress + "\tFlash Fail!\nError: Invalid flash image - "},
        {"large.bin", oversized, "Error: Flash image file <"},
    };
    for (const Case& c : cases) {
        const std::string file = imageFile(c.image, c.name);
        const std::string tail =
            std::string(c.name) == "large.bin" ? "> is larger than 2097152 bytes\n" : "\n";
        const auto result = sim_->runVezer({"-M", "-f", file});
        EXPECT_EQ(1, result.exitStatus) << c.name;
        EXPECT_EQ("\n\n" + c.expected + file + tail, result.standardOutput) << c.name;
    }
    // None of the three images led to a check request, a chunk write or any flash content.
    EXPECT_TRUE(writesOf(41).empty());
    EXPECT_TRUE(writesOf(37).empty());
    EXPECT_TRUE(flash().empty());

    // A zero-length file is reported as unreadable.
    const auto empty = sim_->runVezer({"-M", "-f", imageFile({}, "empty.bin")});
    EXPECT_EQ("\n\nError: Could not read flash image file <" + dir_.file("empty.bin") + ">\n",
              empty.standardOutput);
}

TEST_F(Flash, ImageForAnotherController) {
    start();
    // Pair 0x1000/0x0059 differs from the default controller's 0x1D62/0x0820 (see
    // NativeImageAndReadBack). The update fails at 0% and no chunk is sent.
    const auto result = sim_->runVezer(
        {"-M", "-f", imageFile(nativeImage({{0x1000, 0x0059}}, {{0, pattern(4096, 5)}}, "VZ"))});
    EXPECT_EQ(1, result.exitStatus);
    EXPECT_EQ(
        std::string("\n\n\nUpdating 1 controller(s) with firmware version <VZ>\n\n") + kWarningBox +
            "\rUpdating Controller 0: [0%]\tFlash Fail!\nError: Specified firmware image does not match "
            "controller type\n\n\n\nNot all Controller(s) updated successfully\n\n",
        result.standardOutput);
    EXPECT_TRUE(writesOf(37).empty());
}

// Controllers that keep the version name in flash get the block at 0x18000 rewritten after the image; a
// failure there is a failed update, not a success.
TEST_F(Flash, VersionBlockRewrite) {
    start(0x1166, 0x0241, "3.0");
    const std::string file = imageFile(nativeImage({{0x1166, 0x0241}}, {{0, pattern(4096, 9)}}, "VZ-NAME-7"));

    const auto updated = sim_->runVezer({"-M", "-f", file});
    EXPECT_EQ(0, updated.exitStatus);
    const Bytes flashed = flash();
    // The image fills the first 4096 bytes. The version block adds 0x1000 bytes at 0x18000, so
    // flash grows to 0x19000.
    ASSERT_EQ(0x19000u, flashed.size());
    // The 9-character name sits 66 bytes into the block.
    EXPECT_EQ("VZ-NAME-7", std::string(flashed.begin() + 0x18000 + 66, flashed.begin() + 0x18000 + 75));

    // Status 25 injected on command 4117 is reported only after [100%], so that request follows
    // the image chunks. The run then exits 1 without "Success!".
    ASSERT_EQ(0, sim_->ctl({"inject", "--command", "4117", "--status", "25"}).exitStatus);
    const auto failed = sim_->runVezer({"-M", "-f", file});
    EXPECT_EQ(1, failed.exitStatus);
    const std::string& out = failed.standardOutput;
    EXPECT_EQ(std::string::npos, out.find("Success!"));
    EXPECT_NE(std::string::npos, out.find("[100%]\tFlash Fail!\nError updating flash - Error: 25\n"
                                          "\n\n\nNot all Controller(s) updated successfully\n\n"));
}

}  // namespace
