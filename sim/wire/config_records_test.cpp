// The configuration records against bytes worked out by hand from the record layouts.
#include "wire/config_records.h"

#include <gtest/gtest.h>

#include <string>

#include "model/model_json.h"
#include "model/scenarios.h"

namespace sim {
namespace {

// Builds the value from the highest byte down, which reads it as little-endian. Using .at() means
// an offset past the record's end throws and fails the test instead of reading out of bounds.
std::uint64_t at64(const std::vector<std::uint8_t>& b, std::size_t o) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b.at(o + i);
    return v;
}
std::uint32_t at32(const std::vector<std::uint8_t>& b, std::size_t o) {
    // The top byte is widened before the 24-bit shift because a byte of 0x80 or more shifted as an
    // int would overflow.
    return b.at(o) | (b.at(o + 1) << 8) | (b.at(o + 2) << 16) |
           (static_cast<std::uint32_t>(b.at(o + 3)) << 24);
}
std::uint16_t at16(const std::vector<std::uint8_t>& b, std::size_t o) {
    return static_cast<std::uint16_t>(b.at(o) | (b.at(o + 1) << 8));
}
// Returns the raw bytes, including any zero padding, so a check can compare padding exactly.
std::string text(const std::vector<std::uint8_t>& b, std::size_t o, std::size_t n) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(o),
                       b.begin() + static_cast<std::ptrdiff_t>(o + n));
}

// Two disks, a RAID10 of 2 x 2 elements (two on each disk) with one parent and two dedicated spares.
Model tinyModel() {
    Model m;
    // Every byte of the generation is different, so a byte-order slip in the reply changes the
    // value read back.
    m.generation = 0x0102030405060708;
    Controller c;
    c.keptId = 0x1111;
    c.deviceRoute = 0x0203;
    c.coreRoute = 0x0405;
    c.name = "KX8-SAS";
    c.biosBuild = "2.1.0.1040+";
    c.maxArraySize = 0xAABBCCDD;
    c.serialNumber = 0x0123456789ABCDEF;
    c.ports = 8;
    c.pciVendor = 0x1D62;
    c.pciDevice = 0x0820;
    c.number = 3;
    c.pciSubVendor = 0x1234;
    c.pciSubDevice = 0x5678;
    c.sasAddress = 0x500605B0000272C0;
    m.controllers.push_back(c);
    // The loop makes disk 0x5001 on route 1 at channel 5 and disk 0x5002 on route 2 at channel 6;
    // only the second is a global spare.
    for (int i = 1; i <= 2; ++i) {
        Disk d;
        d.id = 0x5000 + static_cast<std::uint64_t>(i);
        d.deviceRoute = static_cast<std::uint16_t>(i);
        d.coreRoute = 0;
        d.capacity = 1000;
        d.features = 0x01400004;
        d.portType = 0x204;
        d.controllerNumber = 0;
        d.channel = static_cast<std::uint32_t>(i + 4);
        d.model = "WX1000";
        d.serial = "SER" + std::to_string(i);
        d.firmware = "01.01A01";
        d.vendor = "ATA";
        d.globalSpare = i == 2;
        m.disks.push_back(d);
    }
    LogicalDevice ld;
    ld.id = 0x4C44;
    ld.deviceRoute = 20;
    ld.coreRoute = 0;
    ld.level = "RAID10";
    ld.firstCount = 2;
    ld.secondCount = 2;
    ld.capacity = 400;
    ld.state = ArrayState::Critical;
    ld.cacheFlags = kCacheRead;
    ld.attributes = kAttributeHidden | kAttributeScan;
    ld.name = "Mirror";
    ld.referenceCount = 2;
    ld.taskPriority = 60;
    ld.preferredElement = 1;
    ld.distributedSpares = 0;
    ld.generation = 9;
    ld.copySource = 0x77;
    ld.copyDestination = 0x88;
    ld.task.kind = TaskKind::Rebuild;
    ld.task.state = TaskState::Started;
    ld.task.progress = 12345.9;
    ld.task.protectStart = 0x10;
    ld.task.protectSize = 0x20;
    // Elements 0 to 3 go to disks 0x5001, 0x5002, 0x5001 and 0x5002 at offsets 0, 0, 100 and 100.
    // Each disk therefore holds sectors 0 to 199, and only element 3 is marked failed.
    for (int i = 0; i < 4; ++i) {
        Element e;
        e.diskId = 0x5001 + static_cast<std::uint64_t>(i % 2);
        e.offset = 100 * static_cast<std::uint64_t>(i / 2);
        e.size = 100;
        e.dataOffset = e.offset + 1;
        e.dataSize = 99;
        e.errorBits = i == 3 ? kElementFailed : 0;
        ld.elements.push_back(e);
    }
    // The parent id matches the device added below, so its route 21 resolves in the encoded entry.
    ld.parents = {0x4C45};
    ld.dedicatedSpares = {0x5002, 0x5001};
    m.logicalDevices.push_back(ld);
    LogicalDevice parent;
    parent.id = 0x4C45;
    parent.deviceRoute = 21;
    parent.level = "VOLUME";
    m.logicalDevices.push_back(parent);
    Sep s;
    s.id = 0x5EF;
    s.deviceRoute = 30;
    s.coreRoute = 1;
    s.vendor = "KXENCLOSURE";  // 11 characters: cut to the 8-byte field
    s.product = "SAS Backplane 8";
    s.revision = "0210";
    s.serial = "BP8-0042";
    m.seps.push_back(s);
    return m;
}

TEST(ConfigRecords, ControllerFieldsSitAtTheirOffsets) {
    auto r = encodeController(tinyModel().controllers[0]);
    ASSERT_EQ(r.size(), 128u);
    EXPECT_EQ(at32(r, 0), 9662u);
    EXPECT_EQ(at64(r, 4), 0x1111u);
    EXPECT_EQ(at16(r, 12), 0x0203);
    EXPECT_EQ(at16(r, 14), 0x0405);
    // "KX8-SAS" is 7 characters, so 9 zero bytes fill the 16-byte field.
    EXPECT_EQ(text(r, 36, 16), std::string("KX8-SAS") + std::string(9, '\0'));
    // Only the 11-character build text and one following zero are checked, not the rest of the
    // 32-byte field.
    EXPECT_EQ(text(r, 56, 12), std::string("2.1.0.1040+") + '\0');
    EXPECT_EQ(at64(r, 88), 0xAABBCCDDu);
    EXPECT_EQ(at64(r, 96), 0x0123456789ABCDEFu);
    EXPECT_EQ(at32(r, 104), 8u);
    EXPECT_EQ(at16(r, 108), 0x1D62);
    EXPECT_EQ(at16(r, 110), 0x0820);
    EXPECT_EQ(at32(r, 112), 3u);
    EXPECT_EQ(at16(r, 116), 0x1234);
    EXPECT_EQ(at16(r, 118), 0x5678);
    EXPECT_EQ(at64(r, 120), 0x500605B0000272C0u);
    // The bytes of the little-endian serial number, written out.
    const std::uint8_t serial[] = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r[96 + i], serial[i]) << i;
}

TEST(ConfigRecords, DiskRecordInBothLayouts) {
    Model m = tinyModel();
    auto r = encodeDisk(m, m.disks[1], Layout::Current);
    ASSERT_EQ(r.size(), 256u);
    EXPECT_EQ(at32(r, 0), 9660u);
    EXPECT_EQ(at64(r, 4), 0x5002u);
    EXPECT_EQ(at16(r, 12), 2);
    EXPECT_EQ(at16(r, 14), 0);
    EXPECT_EQ(at64(r, 28), 1000u);
    EXPECT_EQ(at32(r, 36), 0x1200u);
    EXPECT_EQ(at32(r, 44), 0x3000u);
    EXPECT_EQ(at32(r, 48), 256u);  // global spare
    EXPECT_EQ(at32(r, 84), 0x01400004u);
    EXPECT_EQ(at32(r, 88), 0x204u);
    EXPECT_EQ(text(r, 128, 8), "01.01A01");
    EXPECT_EQ(text(r, 136, 7), std::string("WX1000") + '\0');
    EXPECT_EQ(text(r, 176, 5), std::string("SER2") + '\0');
    // Controller number 0 is written as the character '0' at identity offset 60.
    EXPECT_EQ(r[136 + 60], '0');  // controller 0
    EXPECT_EQ(r[136 + 61], '6');  // channel 6
    // Disk 2 holds elements at 0-99 and 100-199 of its 1000 sectors: 800 free in one stretch.
    EXPECT_EQ(at64(r, 200), 800u);
    EXPECT_EQ(at64(r, 208), 800u);
    EXPECT_EQ(text(r, 216, 8), std::string("ATA") + std::string(5, '\0'));

    auto previous = encodeDisk(m, m.disks[1], Layout::Previous);
    ASSERT_EQ(previous.size(), 128u);
    // The previous-layout record must equal the first 128 bytes of the current one.
    EXPECT_TRUE(std::equal(previous.begin(), previous.end(), r.begin()));
}

TEST(ConfigRecords, LogicalDeviceWithElementsParentsAndSpares) {
    Model m = tinyModel();
    auto r = encodeLogicalDevice(m, m.logicalDevices[0]);
    // Four element entries, one parent entry and two spare entries after the 512-byte head.
    ASSERT_EQ(r.size(), 512u + 4 * 64 + 3 * 16);
    EXPECT_EQ(at32(r, 0), 9661u);
    EXPECT_EQ(at32(r, 8), 513u);     // critical
    EXPECT_EQ(at32(r, 12), 7158u);   // mirror/stripe
    EXPECT_EQ(at32(r, 16), 21336u);  // rebuild (restore)
    EXPECT_EQ(at32(r, 24), 41377u);  // started
    EXPECT_EQ(at64(r, 44), 0x4C44u);
    EXPECT_EQ(at16(r, 52), 20);
    EXPECT_EQ(at16(r, 54), 0);
    EXPECT_EQ(at64(r, 80), 400u);
    EXPECT_EQ(at64(r, 88), 0x10u);
    EXPECT_EQ(at64(r, 96), 9u);
    EXPECT_EQ(at32(r, 104), 4u);
    EXPECT_EQ(at32(r, 108), 2u);
    EXPECT_EQ(at32(r, 112), 2u);
    EXPECT_EQ(at32(r, 116), 1u);
    EXPECT_EQ(at32(r, 124), 0x20u);
    // The cache word must equal kCacheRead as set on the device.
    EXPECT_EQ(at32(r, 128), 0x80000000u);
    EXPECT_EQ(at32(r, 140), 2u);
    EXPECT_EQ(at32(r, 144), 816u);
    // The progress value 12345.9 is read back truncated.
    EXPECT_EQ(at32(r, 148), 12345u);
    // Hidden and scan together must give 0x600.
    EXPECT_EQ(at32(r, 152), 0x600u);
    EXPECT_EQ(at32(r, 164), 1u);
    EXPECT_EQ(at32(r, 168), 60u);
    EXPECT_EQ(text(r, 176, 7), std::string("Mirror") + '\0');
    EXPECT_EQ(at32(r, 208), 2u);
    EXPECT_EQ(at64(r, 212), 0x77u);
    EXPECT_EQ(at64(r, 220), 0x88u);
    // Element 3 (span 1, member 1) at 512 + 3 * 64 = 704: disk 2, offset 100, failed.
    EXPECT_EQ(at64(r, 704), 0x5002u);
    EXPECT_EQ(at16(r, 712), 2);
    EXPECT_EQ(at16(r, 714), 0);
    EXPECT_EQ(at64(r, 720), 100u);
    EXPECT_EQ(at64(r, 728), 100u);
    EXPECT_EQ(at64(r, 736), 101u);
    EXPECT_EQ(at64(r, 744), 99u);
    // The failed flag on element 3 must appear as 0x10 in its error word.
    EXPECT_EQ(at32(r, 752), 0x10u);
    // The parent at 768, the spares 16 bytes after it.
    EXPECT_EQ(at64(r, 768), 0x4C45u);
    EXPECT_EQ(at16(r, 776), 21);
    EXPECT_EQ(at64(r, 784), 0x5002u);
    EXPECT_EQ(at16(r, 792), 2);
    EXPECT_EQ(at64(r, 800), 0x5001u);
    EXPECT_EQ(at16(r, 808), 1);
}

TEST(ConfigRecords, SepTextFieldsAreCutToTheirWidths) {
    auto r = encodeSep(tinyModel().seps[0]);
    ASSERT_EQ(r.size(), 64u);
    EXPECT_EQ(at32(r, 0), 9663u);
    EXPECT_EQ(at64(r, 4), 0x5EFu);
    EXPECT_EQ(at16(r, 12), 30);
    EXPECT_EQ(at16(r, 14), 1);
    EXPECT_EQ(text(r, 20, 8), "KXENCLOS");
    EXPECT_EQ(text(r, 28, 16), std::string("SAS Backplane 8") + '\0');
    EXPECT_EQ(text(r, 44, 4), "0210");
    EXPECT_EQ(text(r, 48, 8), "BP8-0042");
    // Nothing is written past the serial field, so the last 8 bytes stay zero.
    EXPECT_EQ(text(r, 56, 8), std::string(8, '\0'));
}

TEST(ConfigRecords, ReplyCarriesGenerationAndRecordsInOrder) {
    Model m = tinyModel();
    // With disk 1 absent, the only disk record is 0x5002, right after the controller.
    m.disks[0].present = false;  // a removed disk is not reported
    auto reply = encodeConfigReply(m, Layout::Current);
    ASSERT_EQ(reply.size(), 65536u);
    EXPECT_EQ(at32(reply, 0), 1u);
    EXPECT_EQ(at64(reply, 52), 0x0102030405060708u);
    std::size_t at = 512;
    EXPECT_EQ(at32(reply, at), 9662u);
    at += 128;
    EXPECT_EQ(at32(reply, at), 9660u);
    EXPECT_EQ(at64(reply, at + 4), 0x5002u);
    at += 256;
    EXPECT_EQ(at32(reply, at), 9661u);
    // The logical device's length is taken from its size word at 144, because that length depends
    // on its entries.
    at += at32(reply, at + 144);
    EXPECT_EQ(at32(reply, at), 9661u);
    // The second logical device is the VOLUME parent, which has no entries.
    EXPECT_EQ(at32(reply, at + 12), 7159u);
    at += at32(reply, at + 144);
    EXPECT_EQ(at32(reply, at), 9663u);
    at += 64;
    // The zero ending tag directly follows the SEP record.
    EXPECT_EQ(at32(reply, at), 0u);

    auto previous = encodeConfigReply(m, Layout::Previous);
    // Previous-layout disk records are 128 bytes, so the logical device moves up to 768.
    EXPECT_EQ(at32(previous, 512 + 128), 9660u);
    EXPECT_EQ(at32(previous, 512 + 128 + 128), 9661u);
}

TEST(ConfigRecords, CoreDeviceCarriesTheBuildTextAsItsIdentity) {
    Disk core;
    core.id = 0x1000;
    core.kind = DiskKind::Core;
    core.identity = "KX-Core-5.0.3.2214";
    core.channel = 7;
    Model m;
    // The model is empty, but a Core device never asks it for free space.
    auto r = encodeDisk(m, core, Layout::Current);
    EXPECT_EQ(at32(r, 36), 0x1201u);
    EXPECT_EQ(text(r, 136, 19), std::string("KX-Core-5.0.3.2214") + '\0');
    // The channel byte stays zero even though the channel is 7.
    EXPECT_EQ(r[136 + 61], 0);  // the identity replaces the composed model/serial/location
}

TEST(ConfigRecords, RecordsThatDoNotFitAreLeftOutWholeAndTheEndTagStays) {
    Model m;
    Disk d;
    d.capacity = 1u << 30;
    for (int i = 1; i <= 300; ++i) {  // 300 x 256 bytes is more than the reply holds
        d.id = static_cast<std::uint64_t>(i);
        d.deviceRoute = static_cast<std::uint16_t>(i);
        m.disks.push_back(d);
    }
    auto reply = encodeConfigReply(m, Layout::Current);
    std::size_t at = 512, count = 0;
    while (at + 4 <= reply.size() && at32(reply, at) != 0) {
        ASSERT_EQ(at32(reply, at), 9660u);
        at += 256;
        ++count;
    }
    // (65536 − 512 − 4) / 256 = 253 records fit, with room left for the ending tag.
    EXPECT_EQ(count, (65536u - 512 - 4) / 256);
    EXPECT_LE(at + 4, reply.size());
}

// The largest built-in scenario fills the configuration reply to within one mirror and overflows nothing.
TEST(ConfigRecords, LargestScenarioFillsTheReplyAndEveryRecordFits) {
    Model model;
    std::string error;
    ASSERT_TRUE(modelFromJsonText(largestScenarioText(), &model, &error)) << error;
    // The sum starts at the records offset so that it ends at the ending tag's position.
    std::size_t bytes = 512;
    for (const auto& c : model.controllers) bytes += encodeController(c).size();
    for (const auto& d : model.disks) bytes += encodeDisk(model, d, Layout::Current).size();
    for (const auto& d : model.logicalDevices) bytes += encodeLogicalDevice(model, d).size();
    for (const auto& s : model.seps) bytes += encodeSep(s).size();
    EXPECT_LE(bytes + 4, kConfigReplySize);
    // 640 is a logical device head plus two element entries, which is the size of a two-element
    // mirror with no parents or spares.
    EXPECT_GT(bytes + 4 + 640, kConfigReplySize);  // no room for one more mirror
    EXPECT_EQ(model.disks.size(), 16u);
    EXPECT_EQ(model.seps.size(), 4u);

    auto reply = encodeConfigReply(model, Layout::Current);
    // The sum also counts disks whose present flag is false, so this check holds only when every
    // disk in the scenario is present.
    EXPECT_EQ(reply[bytes], 0);  // the ending tag follows the last record
}

}  // namespace
}  // namespace sim
