/*
 * Checks how a detached KX_Core decodes replies built with ReplyFixture, with no device opened.
 * The tests cover the names built from path and group, the decoded fields of the four record kinds
 * in both layouts, device path names and RAID level names. They also cover malformed and truncated
 * records, tiny replies, decoding twice, and the name and id lookups. Every decode goes through
 * KX_DecodeConfig, so counting and building are exercised together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "config/kx_core.h"
#include "config/reply_fixture_test.h"

namespace {

// The decoder splits these 64 characters: the model is the first 40 and the serial number the next
// 20, as the disk checks assert with substr.
const std::string kIdentity =
    "WDC WD1003FZEX-00K3CA0                  "  // model, 40 characters
    "WD-WCC6Y0ABCDEF     "                      // serial number, 20 characters
    "25xx";                                     // controller 2, channel 5

// One decoded number: the field's name, the value the fixture wrote and the value the decoder gave.
struct Field {
    const char* name;
    std::uint64_t expected;
    std::uint64_t decoded;
};

// EXPECT rather than ASSERT, so every wrong field of a record is reported, each labelled with the
// record and the field name.
void expectFields(const char* record, std::initializer_list<Field> fields) {
    for (const Field& f : fields) EXPECT_EQ(f.expected, f.decoded) << record << " " << f.name;
}

struct Decoded {
    // The core is built in the member initializer, before the constructor body decodes. This means
    // routePrefix and groupNumber are already set when device path names and logical group numbers
    // are derived.
    KX_Core core{".", "Core1", KX_DetachedCore{}};
    explicit Decoded(ReplyFixture& reply, ConfigLayout layout = ConfigLayout::kCurrent) {
        // The whole fixture of kSize bytes is decoded, so walk limits are the fixture's end, not
        // the end of what was written.
        core.KX_DecodeConfig(reply.data(), ReplyFixture::kSize, layout);
    }
};

TEST(KxCoreBuild, DetachedCoreBuildsItsNames) {
    KX_Core core(".", "Core1", KX_DetachedCore{});
    EXPECT_STREQ("//.", core.pathPart);
    EXPECT_STREQ("/Core1", core.namePart);
    EXPECT_STREQ("//./Core1/Route0/Device0", core.channelPath);
    EXPECT_STREQ("//./Core1/Route", core.routePrefix);
    // groupNumber comes from the name "Core1"; channelHandle is 0 because a detached core opens
    // nothing.
    EXPECT_EQ(1u, core.groupNumber);
    EXPECT_EQ(0u, core.channelHandle);

    // An empty path adds no "//" part, so the names begin with "/Core1".
    KX_Core noPath("", "Core1", KX_DetachedCore{});
    EXPECT_STREQ("/Core1/Route0/Device0", noPath.channelPath);
    EXPECT_STREQ("/Core1/Route", noPath.routePrefix);
}

TEST(KxCoreBuild, CurrentLayoutDecodesEveryKindInRecordOrder) {
    // The controller is written first, yet each kind lands in its own table in record order: the
    // two disks sit at indices 0 and 1.
    ReplyFixture reply;
    reply.generation(0x0102030405060708ull);
    reply.controller(0x77, 3);
    reply.physical(0x11, 0, 0, 4609, kIdentity);
    reply.physical(0x12, 12, 0, 4608, kIdentity);
    reply.logical(0x21, 40, 7157, 2, 3, 1, 2);
    reply.sep(0x31, 7);
    Decoded d(reply);
    const KX_Core& core = d.core;

    EXPECT_EQ(0x0102030405060708ull, core.generation);
    // ASSERT, because the checks below index these tables and would read past them on a wrong
    // count.
    ASSERT_EQ(2u, core.physicalDeviceCount);
    ASSERT_EQ(1u, core.logicalDeviceCount);
    ASSERT_EQ(1u, core.controllerCount);
    ASSERT_EQ(1u, core.sepCount);

    const KX_C_ControllerDevice& c = *core.controllers[0];
    expectFields("controller", {{"ID", 0x77u, c.ID},
                                {"DeviceRoute", 1u, c.DeviceRoute},
                                {"CoreRoute", 2u, c.CoreRoute},
                                {"maxArraySize", 88u, c.maxArraySize},
                                {"serialNumber", 0xABCDEFu, c.serialNumber},
                                {"numberOfPorts", 8u, c.numberOfPorts},
                                {"pciVendorId", 0x1000u, c.pciVendorId},
                                {"pciDeviceId", 0x0072u, c.pciDeviceId},
                                {"pciSubVendorId", 0x1001u, c.pciSubVendorId},
                                {"pciSubDeviceId", 0x0073u, c.pciSubDeviceId},
                                {"controllerNumber", 3u, c.controllerNumber},
                                {"sasAddress", 0x5000000000000001ull, c.sasAddress}});
    EXPECT_STREQ("KMT 2000 Ctrl", c.name);
    EXPECT_STREQ("BIOS 1.2.3+4", c.biosBuild);

    // The group's own device has controller and channel 0 whatever its identity string holds.
    const KX_C_PhysicalDevice& own = *core.physicalDevices[0];
    expectFields("own device", {{"type", 4609u, own.type},
                                {"controllerNumber", 0u, own.controllerNumber},
                                {"channelNumber", 0u, own.channelNumber}});

    const KX_C_PhysicalDevice& disk = *core.physicalDevices[1];
    // The fixture derives capacity from the ID: 1,000,000 + 0x12.
    expectFields("disk", {{"ID", 0x12u, disk.ID},
                          {"DeviceRoute", 12u, disk.DeviceRoute},
                          {"CoreRoute", 0u, disk.CoreRoute},
                          {"kept16", 0x16161616u, disk.kept16},
                          {"kept24", 0x24242424u, disk.kept24},
                          {"capacity", 1000000u + 0x12, disk.capacity},
                          {"state", 0x3000u, disk.state},
                          {"spareFlag", 256u, disk.spareFlag},
                          {"featureBits", 0x84u, disk.featureBits},
                          {"portType", 0x88u, disk.portType},
                          {"largestFreeSpace", 2000u, disk.largestFreeSpace},
                          {"totalFreeSpace", 3000u, disk.totalFreeSpace},
                          {"controllerNumber", 2u, disk.controllerNumber},
                          {"channelNumber", 5u, disk.channelNumber}});
    // Device route 12 has two digits, so no trailing blank follows, unlike the SEP's Device7
    // below.
    EXPECT_STREQ("//./Core1/Route0/Device12", disk.pathName);
    EXPECT_EQ(kIdentity, disk.identity);
    EXPECT_STREQ("FW01 a", disk.firmwareRevision);
    EXPECT_EQ(kIdentity.substr(0, 40), disk.model);
    EXPECT_EQ(kIdentity.substr(40, 20), disk.serialNumber);
    EXPECT_STREQ("VENDOR", disk.vendorId);

    const KX_C_LogicalDevice& array = *core.logicalDevices[0];
    // The record size works out as 512 + 6 × 64 + 3 × 16 = 944: six element entries for 2 × 3
    // counts, then one parent and two spare entries.
    expectFields("array", {{"ID", 0x21u, array.ID},
                           {"state", 513u, array.state},
                           {"raidClass", 7157u, array.raidClass},
                           {"taskType", 21334u, array.taskType},
                           {"taskState", 41377u, array.taskState},
                           {"kept56", 56u, array.kept56},
                           {"kept60", 60u, array.kept60},
                           {"kept78", 78u, array.kept78},
                           {"capacity", 80u, array.capacity},
                           {"protectStart", 88u, array.protectStart},
                           {"generation", 0x1234567896ull, array.generation},
                           {"totalElementCount", 6u, array.totalElementCount},
                           {"firstCount", 2u, array.firstCount},
                           {"secondCount", 3u, array.secondCount},
                           {"parentCount", 1u, array.parentCount},
                           {"protectSize", 124u, array.protectSize},
                           {"cacheFlags", 0xC0000000u, array.cacheFlags},
                           {"spareCount", 2u, array.spareCount},
                           {"recordSize", 512u + 6 * 64 + 3 * 16, array.recordSize},
                           {"progress", 50000u, array.progress},
                           {"attributes", 0x10200u, array.attributes},
                           {"distributedSpareCount", 160u, array.distributedSpareCount},
                           {"preferredElement", 164u, array.preferredElement},
                           {"taskPriority", 168u, array.taskPriority},
                           {"referenceCount", 2u, array.referenceCount},
                           {"copySourceId", 212u, array.copySourceId},
                           {"copyDestinationId", 220u, array.copyDestinationId},
                           {"groupNumber", 1u, array.groupNumber}});
    EXPECT_STREQ("//./Core1/Route0/Device40", array.pathName);
    EXPECT_STREQ("My Array", array.deviceName);
    // Class 7157 with counts 2 × 3 names RAID50, as 3 × 3 does in RaidLevelNames, while 1 × 3
    // names RAID5.
    EXPECT_STREQ("RAID50", array.KX_RaidLevelName());
    ASSERT_NE(nullptr, array.elements);
    // Each element i carries fixture values shifted by i, so a skipped or repeated entry fails on
    // its first differing field.
    for (std::uint32_t i = 0; i < 6; ++i) {
        ASSERT_NE(nullptr, array.elements[i]) << i;
        EXPECT_EQ(100u + i, array.elements[i]->ID) << i;
        EXPECT_EQ(i, array.elements[i]->DeviceRoute) << i;
        EXPECT_EQ(16u + i, array.elements[i]->offset) << i;
        EXPECT_EQ(24u + i, array.elements[i]->size) << i;
        EXPECT_EQ(32u + i, array.elements[i]->dataOffset) << i;
        EXPECT_EQ(40u + i, array.elements[i]->dataSize) << i;
        EXPECT_EQ(0x10u, array.elements[i]->errorBits) << i;
    }
    // The spare entries start 16 bytes after the one parent entry.
    ASSERT_NE(nullptr, array.parents);
    EXPECT_EQ(500u, array.parents[0]->ID);
    EXPECT_EQ(50u, array.parents[0]->DeviceRoute);
    ASSERT_NE(nullptr, array.spares);
    EXPECT_EQ(501u, array.spares[0]->ID);
    EXPECT_EQ(502u, array.spares[1]->ID);
    EXPECT_EQ(52u, array.spares[1]->DeviceRoute);
    EXPECT_EQ(1u, array.spares[1]->CoreRoute);
    EXPECT_EQ(0xABu, array.spares[1]->kept12);

    const KX_C_SEPDevice& sep = *core.seps[0];
    EXPECT_EQ(0x31u, sep.ID);
    // Device 7 has one digit, so one blank follows it.
    EXPECT_STREQ("//./Core1/Route3/Device7 ", sep.pathName);
    EXPECT_STREQ("VENDOR12", sep.vendor);
    EXPECT_STREQ("ENCLOSURE PRODUC", sep.product);
    EXPECT_STREQ("0101", sep.revision);
    EXPECT_STREQ("SN123456", sep.serialNumber);
}

TEST(KxCoreBuild, PreviousLayoutHasShortDisksWithoutIdentity) {
    ReplyFixture reply;
    // The final 128 gives each disk a 128-byte record, the previous layout's disk size.
    reply.physical(0x12, 3, 0, 4608, kIdentity, 128);
    reply.physical(0x13, 4, 0, 4609, kIdentity, 128);
    reply.controller(0x77, 0);
    Decoded d(reply, ConfigLayout::kPrevious);
    ASSERT_EQ(2u, d.core.physicalDeviceCount);
    ASSERT_EQ(1u, d.core.controllerCount);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const KX_C_PhysicalDevice& disk = *d.core.physicalDevices[i];
        EXPECT_EQ(0x12u + i, disk.ID);
        EXPECT_EQ(0x88u, disk.portType);
        // Both numbers stay KX_PD_NUMBER_UNSET in this layout, even for the type 4609 disk that
        // the current layout would give 0.
        EXPECT_EQ(KX_PD_NUMBER_UNSET, disk.controllerNumber) << i;
        EXPECT_EQ(KX_PD_NUMBER_UNSET, disk.channelNumber) << i;
        EXPECT_STREQ("", disk.identity);
        EXPECT_STREQ("", disk.firmwareRevision);
        EXPECT_STREQ("", disk.vendorId);
        EXPECT_EQ(0u, disk.largestFreeSpace);
        EXPECT_EQ(0u, disk.totalFreeSpace);
    }
    EXPECT_EQ(0x77u, d.core.controllers[0]->ID);

    // The same bytes read as the current layout are one 256-byte disk swallowing the second record.
    Decoded current(reply, ConfigLayout::kCurrent);
    // As a current-layout 256-byte disk, the first record covers the second disk's record, and the
    // walk resumes at the controller.
    EXPECT_EQ(1u, current.core.physicalDeviceCount);
    EXPECT_EQ(1u, current.core.controllerCount);
}

TEST(KxCoreBuild, DevicePathNamesCarryOneBlankBelowDeviceTen) {
    static const struct {
        std::uint16_t coreRoute;
        std::uint16_t deviceRoute;
        const char* name;
    } cases[] = {
        {0, 0, "//./Core1/Route0/Device0 "},
        {0, 9, "//./Core1/Route0/Device9 "},
        {0, 10, "//./Core1/Route0/Device10"},
        {3, 65535, "//./Core1/Route3/Device65535"},
    };
    // Device routes below 10 get one trailing blank, so Device9 and Device10 names have equal
    // length; 65535 shows five digits fit without one.
    for (const auto& c : cases) {
        char out[KX_DEVICE_PATH_NAME_SIZE];
        KX_BuildDevicePathName("//./Core1/Route", c.coreRoute, c.deviceRoute, out);
        EXPECT_STREQ(c.name, out) << c.deviceRoute;
    }
    char cut[KX_DEVICE_PATH_NAME_SIZE];
    // A 100-character prefix is cut so the name fills the buffer, leaving only the terminator's
    // byte.
    KX_BuildDevicePathName(std::string(100, 'x').c_str(), 1, 1, cut);
    EXPECT_EQ(KX_DEVICE_PATH_NAME_SIZE - 1, std::string(cut).size());
}

// Within a class, the first and second counts choose the name. Under 7158, 1 × 2 is RAID1, 1 × 3
// RAID1N, 4 × 1 RAID0 and 2 × 2 RAID10. Counts that fit no pattern, and classes 7160 and 0, give
// UNKNOWN.
TEST(KxCoreBuild, RaidLevelNames) {
    static const struct {
        std::uint32_t raidClass, first, second;
        const char* name;
    } cases[] = {
        {7162, 1, 3, "RAID6"},   {7162, 2, 4, "RAID60"},  {7162, 1, 2, "UNKNOWN"}, {7157, 1, 3, "RAID5"},
        {7157, 3, 3, "RAID50"},  {7157, 1, 2, "UNKNOWN"}, {7158, 1, 2, "RAID1"},   {7158, 1, 3, "RAID1N"},
        {7158, 4, 1, "RAID0"},   {7158, 2, 2, "RAID10"},  {7158, 2, 3, "RAID10N"}, {7158, 1, 1, "UNKNOWN"},
        {7158, 0, 2, "UNKNOWN"}, {7159, 0, 0, "VOLUME"},  {7161, 9, 9, "LEGACY"},  {7163, 1, 1, "RAIDABLE"},
        {7164, 1, 1, "PROMISE"}, {7160, 1, 3, "UNKNOWN"}, {0, 1, 3, "UNKNOWN"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, KX_RaidLevelName(c.raidClass, c.first, c.second))
            << c.raidClass << " " << c.first << "x" << c.second;
}

// Replies the driver should never send: the walk must stop or skip, never loop or read past the reply.
TEST(KxCoreBuild, MalformedRecordsStopTheWalkOrAreSkipped) {
    // Records expected to survive decoding, per table: physical, logical, controller, SEP.
    struct Counts {
        std::uint32_t physical, logical, controller, sep;
    };
    static const struct {
        const char* what;
        // Writes the case's records into a fresh fixture.
        void (*build)(ReplyFixture&);
        Counts expected;
    } cases[] = {
        {"zero first tag", [](ReplyFixture& r) { r.setNext(1024), r.controller(1, 0); }, {0, 0, 0, 0}},
        {"unknown tag ends the walk",
         [](ReplyFixture& r) {
             r.controller(1, 0);
             // 9664 is a tag the walker does not accept, so the walk ends here and the SEP written
             // 64 bytes later is never reached.
             r.u32(r.next(), 9664);
             r.setNext(r.next() + 64);
             r.sep(2, 1);
         },
         {0, 0, 1, 0}},
        {"logical size 0 stops instead of looping",
         [](ReplyFixture& r) {
             r.sep(2, 1);
             const std::uint32_t at = r.logical(3, 4, 7158, 1, 2, 0, 0);
             // Offset 144 holds the logical record's size. A size of 0 would leave the walker at
             // the same offset, so the walk must stop, keeping only the SEP before it.
             r.u32(at + 144, 0);
         },
         {0, 0, 0, 1}},
        {"logical size below its fixed part",
         [](ReplyFixture& r) {
             const std::uint32_t at = r.logical(3, 4, 7158, 0, 0, 0, 0);
             // 100 bytes cannot hold the record's fixed fields, so nothing is kept.
             r.u32(at + 144, 100);
         },
         {0, 0, 0, 0}},
        {"logical record running past the reply",
         [](ReplyFixture& r) {
             r.controller(1, 0);
             const std::uint32_t at = r.logical(3, 4, 7158, 1, 2, 0, 0);
             // The size makes the record end at kSize + 64. The walk stops there, so only the
             // controller written before it counts.
             r.u32(at + 144, ReplyFixture::kSize - at + 64);
         },
         {0, 0, 1, 0}},
        {"logical record ending on the reply's last byte",
         [](ReplyFixture& r) {
             r.controller(1, 0);
             const std::uint32_t at = r.logical(3, 4, 7158, 1, 2, 0, 0);
             // Here the record ends exactly at kSize. An end equal to the reply size lies inside
             // it, so the logical device is kept.
             r.u32(at + 144, ReplyFixture::kSize - at);
         },
         {0, 1, 1, 0}},
        {"physical record starting 128 bytes before the end",
         [](ReplyFixture& r) {
             // SEP records lead up to the last 128 bytes; a current-layout disk record needs 256.
             while (r.next() + 64 <= ReplyFixture::kSize - 128) r.sep(2, 1);
             // This disk would end at kSize + 128, so the walk stops; the (kSize - 640) / 64 SEPs
             // before it are all kept.
             r.physical(5, 5, 0, 4608, "", 128);
         },
         {0, 0, 0, (ReplyFixture::kSize - 128 - 512) / 64}},
        {"records filling the reply to its last byte",
         [](ReplyFixture& r) {
             while (r.next() + 64 <= ReplyFixture::kSize) r.sep(2, 1);
         },
         {0, 0, 0, (ReplyFixture::kSize - 512) / 64}},
        {"overflowing counts are skipped, the walk goes on",
         [](ReplyFixture& r) {
             // 65536 × 65536 elements wrap to 0 in 32 bits; the record is far too small for them.
             const std::uint32_t at = r.logical(3, 4, 7158, 0, 0, 0, 0, 1024);
             // Offsets 108 and 112 hold the first and second counts. The record is skipped, and
             // the controller after it still counts, so the walk went on.
             r.u32(at + 108, 65536);
             r.u32(at + 112, 65536);
             r.controller(1, 0);
         },
         {0, 0, 1, 0}},
        {"elements exceeding the record are skipped",
         [](ReplyFixture& r) {
             const std::uint32_t at = r.logical(3, 4, 7158, 1, 2, 0, 0);
             // Raising the second count from 2 to 3 asks for three more elements than the record
             // was sized for. It is skipped, and the SEP after it still counts.
             r.u32(at + 112, 3);
             r.sep(2, 1);
         },
         {0, 0, 0, 1}},
        {"parents and spares exceeding the record are skipped",
         [](ReplyFixture& r) {
             const std::uint32_t at = r.logical(3, 4, 7158, 1, 2, 1, 1);
             // Offset 140 gets its largest value, so the parent and spare entries run past the
             // record. The first array is skipped and the identical second one is kept.
             r.u32(at + 140, 0xFFFFFFFFu);
             r.logical(6, 7, 7158, 1, 2, 1, 1);
         },
         {0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        ReplyFixture reply;
        c.build(reply);
        Decoded d(reply);
        EXPECT_EQ(c.expected.physical, d.core.physicalDeviceCount) << c.what;
        EXPECT_EQ(c.expected.logical, d.core.logicalDeviceCount) << c.what;
        EXPECT_EQ(c.expected.controller, d.core.controllerCount) << c.what;
        EXPECT_EQ(c.expected.sep, d.core.sepCount) << c.what;
        // Counting and building agree on which records count, so no kept slot may be empty.
        for (std::uint32_t i = 0; i < d.core.logicalDeviceCount; ++i)
            EXPECT_NE(nullptr, d.core.logicalDevices[i]) << c.what;
    }
}

TEST(KxCoreBuild, ZeroSizedReplyAndEmptyTablesAreSafe) {
    KX_Core core(".", "Core1", KX_DetachedCore{});
    unsigned char small[16] = {};
    // Sixteen bytes reach neither the generation at 52 nor the records at 512, so every count is 0
    // and no table is allocated.
    core.KX_DecodeConfig(small, sizeof small, ConfigLayout::kCurrent);
    EXPECT_EQ(0u, core.physicalDeviceCount);
    EXPECT_EQ(nullptr, core.physicalDevices);
    // Lookups on empty tables return the table length, 0 here, without touching a null table.
    EXPECT_EQ(core.logicalDeviceCount, core.KX_FindLogicalDeviceByName("//./Core1/Route0/Device1"));
    EXPECT_EQ(0u, core.KX_FindControllerById(5));
}

TEST(KxCoreBuild, DecodingAgainReplacesTheObjects) {
    ReplyFixture first;
    first.controller(1, 0);
    first.sep(2, 1);
    ReplyFixture second;
    second.physical(3, 3, 0, 4608, kIdentity);
    KX_Core core(".", "Core1", KX_DetachedCore{});
    core.KX_DecodeConfig(first.data(), ReplyFixture::kSize, ConfigLayout::kCurrent);
    // The second decode destroys the first one's controller and SEP; none of the first decode's
    // counts carry over.
    core.KX_DecodeConfig(second.data(), ReplyFixture::kSize, ConfigLayout::kCurrent);
    EXPECT_EQ(0u, core.controllerCount);
    EXPECT_EQ(0u, core.sepCount);
    ASSERT_EQ(1u, core.physicalDeviceCount);
    EXPECT_EQ(3u, core.physicalDevices[0]->ID);
}

TEST(KxCoreFind, RouteNamesDropOneStoredTrailingBlank) {
    ReplyFixture reply;
    reply.physical(0x10, 3, 0, 4608, kIdentity);   // stored "...Device3 "
    reply.physical(0x11, 12, 0, 4608, kIdentity);  // stored "...Device12"
    reply.logical(0x20, 9, 7158, 1, 2, 0, 0);
    reply.logical(0x21, 10, 7158, 1, 2, 0, 0);
    reply.controller(0x30, 0);
    Decoded d(reply);
    const KX_Core& core = d.core;
    static const struct {
        const char* name;
        // Each table holds two entries, so a lookup that matches nothing returns 2.
        std::uint32_t physical;  // 2 = absent
        std::uint32_t logical;   // 2 = absent
    } cases[] = {
        {"//./Core1/Route0/Device3", 0, 2},
        {"//./Core1/Route0/Device3 ", 2, 2},  // a given blank is not dropped
        {"//./Core1/Route0/Device12", 1, 2},
        {"//./Core1/Route0/Device12 ", 2, 2},
        {"//./Core1/Route0/Device1", 2, 2},
        {"//./core1/Route0/Device3", 2, 2},  // case-sensitive
        {"//./Core1/Route0/Device9", 2, 0},
        {"//./Core1/Route0/Device10", 2, 1},
        {"", 2, 2},
    };
    for (const auto& c : cases) {
        // Only the stored name loses its blank: "Device3" matches the stored "...Device3 ", but a
        // query that itself ends in a blank matches nothing.
        EXPECT_EQ(c.physical, core.KX_FindPhysicalDeviceByName(c.name)) << c.name;
        EXPECT_EQ(c.logical, core.KX_FindLogicalDeviceByName(c.name)) << c.name;
    }
    EXPECT_EQ(2u, core.KX_FindPhysicalDeviceByName(nullptr));
    EXPECT_EQ(1u, core.KX_FindPhysicalDeviceById(0x11));
    // Id 0 never matches, so the result is the table length, 2.
    EXPECT_EQ(2u, core.KX_FindPhysicalDeviceById(0));
    EXPECT_EQ(0u, core.KX_FindLogicalDeviceById(0x20));
    EXPECT_EQ(2u, core.KX_FindLogicalDeviceById(0x10));
    EXPECT_EQ(0u, core.KX_FindControllerById(0x30));
    // With one controller, 1 means absent, which is what id 0 gives.
    EXPECT_EQ(1u, core.KX_FindControllerById(0));
}

}  // namespace
