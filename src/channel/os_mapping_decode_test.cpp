/*
 * Checks the decoders of the storage control replies: the inquiry reply searched for the
 * configuration device, the table mapping groups to config ports, the array-page pass-through
 * request and reply, and the disk extents reply. Helpers lay out replies by hand at the
 * storage_ioctl.h offsets with KX_PutU32, so each case can put a record, link or length just where
 * a decoder must stop.
 */
#include "channel/os_mapping_decode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "channel/le_bytes.h"
#include "channel/storage_ioctl.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One SCSI_INQUIRY_DATA record placed by hand: where it sits, its inquiry length, its vendor and product
// text, and its link to the next record.
struct Record {
    std::size_t at;
    std::uint32_t inquiryLength;
    std::string identity;  // written at inquiry byte 8
    std::uint32_t next;
};

// Zeroed reply of size bytes with the bus count, each bus's first-record offset and each record's
// head and identity; bus entries that do not fit are skipped, so a reply may claim more buses than
// it holds.
Bytes inquiryReply(std::size_t size, const std::vector<std::uint32_t>& busFirstRecords,
                   const std::vector<Record>& records) {
    Bytes reply(size, 0);
    reply[storage::kBusInfoNumberOfBuses] = static_cast<unsigned char>(busFirstRecords.size());
    for (std::size_t bus = 0; bus < busFirstRecords.size(); ++bus) {
        if (storage::kBusInfoBusData + (bus + 1) * storage::kBusDataSize > size) break;
        KX_PutU32(reply.data() + storage::kBusInfoBusData + bus * storage::kBusDataSize,
                  storage::kBusDataInquiryDataOffset, busFirstRecords[bus]);
    }
    for (const Record& record : records) {
        KX_PutU32(reply.data() + record.at, storage::kInquiryDataLength, record.inquiryLength);
        KX_PutU32(reply.data() + record.at, storage::kInquiryNextOffset, record.next);
        // Identity begins at inquiry byte 8: a record at 40 puts it at 40 + 12 + 8 = 60.
        const std::size_t text = record.at + storage::kInquiryData + 8;
        for (std::size_t i = 0; i < record.identity.size() && text + i < reply.size(); ++i) {
            reply[text + i] = static_cast<unsigned char>(record.identity[i]);
        }
    }
    return reply;
}

const std::string kConfig = "KMT-LUX Configuration";
const std::string kOther = "ATA     SomeDisk 1234";

// Bus 0's offset 0 means none, so the first case reaches the device only through bus 1's chain 40
// to 100. Length 120 ends where record 100's identity begins; length 80 ends one byte short of the
// 21-byte identity at 60 to 80; inquiry length 28 ends before inquiry byte 28, the identity's
// last. Links back to 40 must end the walk with false, and the empty case passes a one-byte buffer
// with length 0.
TEST(InquiryReplyTest, FindsTheConfigurationDeviceOnlyWhereItsBytesWereReturned) {
    struct Case {
        const char* what;
        Bytes reply;
        std::size_t length;
        bool found;
    } cases[] = {
        {"second record of the second bus",
         inquiryReply(2048, {0, 40}, {{40, 36, kOther, 100}, {100, 36, kConfig, 0}}), 2048, true},
        {"other devices only", inquiryReply(2048, {40}, {{40, 36, kOther, 100}, {100, 36, kOther, 0}}), 2048,
         false},
        {"record beyond the returned bytes",
         inquiryReply(2048, {40}, {{40, 36, kOther, 100}, {100, 36, kConfig, 0}}), 120, false},
        {"identity cut by the returned bytes", inquiryReply(2048, {40}, {{40, 36, kConfig, 0}}), 40 + 12 + 28,
         false},
        {"identity beyond the record's own length", inquiryReply(2048, {40}, {{40, 28, kConfig, 0}}), 2048,
         false},
        {"record linking to itself", inquiryReply(2048, {40}, {{40, 36, kOther, 40}}), 2048, false},
        {"record linking backwards", inquiryReply(2048, {40}, {{40, 36, kOther, 100}, {100, 36, kOther, 40}}),
         2048, false},
        {"bus table longer than the reply", inquiryReply(12, {40, 40, 40}, {}), 12, false},
        {"empty reply", Bytes(1, 0), 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.found, KX_InquiryReplyHasConfigDevice(c.reply.data(), c.length)) << c.what;
    }
}

// 255 buses need a table of 4 + 255 * 8 = 2044 bytes against the 64 returned, so the walk must
// stop at the reply's end.
TEST(InquiryReplyTest, ManyBusesClaimedInAShortReplyStopAtItsEnd) {
    Bytes reply = inquiryReply(64, {}, {});
    reply[storage::kBusInfoNumberOfBuses] = 255;
    EXPECT_FALSE(KX_InquiryReplyHasConfigDevice(reply.data(), reply.size()));
}

// Ports 16 down to 0 offer seventeen to a table of sixteen, and port 16 is dropped. Groups count
// from 1 at the lowest port, so group 1 is port 0 and group 16 port 15, whatever order the slots
// hold.
TEST(ConfigPortsTest, SeventeenPortsKeepTheSixteenLowest) {
    int ports[KX_MAX_CONFIG_PORTS] = {};
    int count = 0;
    for (int port = 16; port >= 0; --port) KX_AddConfigPort(ports, &count, port);
    ASSERT_EQ(KX_MAX_CONFIG_PORTS, count);
    EXPECT_EQ(15, ports[0]);
    EXPECT_EQ(0, ports[15]);
    EXPECT_EQ(0, KX_PortOfGroup(ports, count, 1));
    EXPECT_EQ(15, KX_PortOfGroup(ports, count, 16));
    EXPECT_EQ(-1, KX_PortOfGroup(ports, count, 17));
}

TEST(ConfigPortsTest, GroupOneUsesTheLowestPort) {
    int ports[KX_MAX_CONFIG_PORTS] = {};
    int count = 0;
    KX_AddConfigPort(ports, &count, 5);
    KX_AddConfigPort(ports, &count, 2);
    EXPECT_EQ(2, KX_PortOfGroup(ports, count, 1));
    EXPECT_EQ(5, KX_PortOfGroup(ports, count, 2));
    EXPECT_EQ(-1, KX_PortOfGroup(ports, count, 3));
    EXPECT_EQ(-1, KX_PortOfGroup(ports, count, 0));
    EXPECT_EQ(-1, KX_PortOfGroup(ports, 0, 1));
}

// Expected head: length 56, path, target and LUN 1, 2, 3 at bytes 3 to 5, data-in 1 at 8, transfer
// length 200 at 12, timeout 5 at 16, data buffer offset 56 at 24; the command block at 36 repeats
// 200 in its byte 4, and all from 52 on is zero.
TEST(ArrayPageTest, RequestCarriesThePublishedLayout) {
    unsigned char block[KX_PASS_THROUGH_BLOCK_SIZE];
    KX_BuildArrayPageRequest(block, 1, 2, 3);
    const unsigned char head[] = {56, 0, 0, 1, 2, 3, 6,  0, 1, 0, 0, 0, 200, 0, 0, 0, 5, 0,
                                  0,  0, 0, 0, 0, 0, 56, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(block, head, sizeof head));
    const unsigned char cdb[16] = {0x12, 3 | 1, 0xD7, 0, 200, 0};
    EXPECT_EQ(0, std::memcmp(block + 36, cdb, sizeof cdb));
    for (std::size_t i = 52; i < sizeof block; ++i) ASSERT_EQ(0, block[i]) << i;
}

Bytes pageReply(const std::string& page, std::uint32_t transferred) {
    Bytes reply(KX_PASS_THROUGH_BLOCK_SIZE, 0);
    KX_PutU32(reply.data(), storage::kPassDataTransferLength, transferred);
    std::memcpy(reply.data() + storage::kPassThroughSize, page.data(), page.size());
    return reply;
}

// The prefix is 14 bytes, so 15 transferred bytes keep only the digit 1 and 10 cut the prefix
// itself; 56 + 16 returned bytes leave 16 page bytes, ending after 12; 40 returned bytes do not
// reach the page at 56.
TEST(ArrayPageTest, NumberIsReadWithinTheTransferredBytes) {
    const std::string digits200 = "KMT-LUX Array " + std::string(186, '9');
    struct Case {
        const char* what;
        std::string page;
        std::uint32_t transferred;
        std::size_t returned;
        int array;
    } cases[] = {
        {"array 12", "KMT-LUX Array 12", 200, 256, 12},
        {"array 0", "KMT-LUX Array 0", 200, 256, 0},
        {"number followed by other data", "KMT-LUX Array 7\x01\x02", 200, 256, 7},
        {"different page", "KMT-LUX Arrax 12", 200, 256, -1},
        {"prefix without a blank", "KMT-LUX Array12", 200, 256, -1},
        {"prefix without a number", "KMT-LUX Array ", 200, 256, -1},
        {"number cut by the transfer length", "KMT-LUX Array 123", 15, 256, 1},
        {"prefix cut by the transfer length", "KMT-LUX Array 123", 10, 256, -1},
        {"number cut by the returned bytes", "KMT-LUX Array 123", 200, 56 + 16, 12},
        {"reply shorter than the request block", "KMT-LUX Array 1", 200, 40, -1},
        {"number too large for an int", "KMT-LUX Array 2147483648", 200, 256, -1},
        {"largest int", "KMT-LUX Array 2147483647", 200, 256, 2147483647},
        {"digits up to the end of the page", digits200, 200, 256, -1},
    };
    for (const Case& c : cases) {
        const Bytes reply = pageReply(c.page, c.transferred);
        EXPECT_EQ(c.array, KX_ArrayNumberOfPageReply(reply.data(), c.returned)) << c.what;
    }
}

Bytes extentsReply(std::uint32_t claimed, std::uint32_t written) {
    Bytes reply(KX_EXTENTS_REPLY_SIZE, 0);
    KX_PutU32(reply.data(), storage::kExtentsCount, claimed);
    for (std::uint32_t i = 0; i < written; ++i) {
        KX_PutU32(reply.data() + storage::kExtentsFirst + i * storage::kExtentSize,
                  storage::kExtentDiskNumber, 100 + i);
    }
    return reply;
}

// The head is 8 bytes and each extent 24, so 8 + 3 * 24 holds three extents though five are
// claimed, and 7 bytes cannot hold the count; at most 16 are copied whatever the claim.
TEST(ExtentsReplyTest, CountIsBoundedByWhatWasReturnedAndCopied) {
    struct Case {
        const char* what;
        std::uint32_t claimed;
        std::size_t length;
        int count;
    } cases[] = {
        {"two extents", 2, 8 + 2 * 24, 2},
        {"no extent", 0, 8, 0},
        {"seventeen extents fill the buffer, sixteen are kept", 17, KX_EXTENTS_REPLY_SIZE, 16},
        {"count larger than the extents returned", 5, 8 + 3 * 24, 3},
        {"count far beyond the buffer", 0xFFFFFFFF, KX_EXTENTS_REPLY_SIZE, 16},
        {"reply shorter than its head", 1, 7, -1},
    };
    for (const Case& c : cases) {
        const Bytes reply = extentsReply(c.claimed, 17);
        // Four slots past KX_MAX_VOLUME_DISKS are preset to -7 and checked afterwards, catching
        // writes beyond the limit.
        int disks[KX_MAX_VOLUME_DISKS + 4];
        std::fill(std::begin(disks), std::end(disks), -7);
        EXPECT_EQ(c.count, KX_DiskNumbersOfExtentsReply(reply.data(), c.length, disks)) << c.what;
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(100 + i, disks[i]) << c.what;
        for (int i = KX_MAX_VOLUME_DISKS; i < KX_MAX_VOLUME_DISKS + 4; ++i) EXPECT_EQ(-7, disks[i]) << c.what;
    }
}

}  // namespace
