/*
 * Decodes the replies of the storage device controls and builds the page 0xD7 request, reading
 * only inside the byte counts the caller passes. The inquiry-data reply is walked bus by bus,
 * through chains of records linked by offsets from the start of the reply, looking for the
 * configuration identity in each record's vendor and product fields. The port list keeps ports in
 * search order, highest first, so a group number counts from its end. The pass-through block
 * carries its data buffer right after the fixed header, which is where the page decoder looks.
 */
#include "channel/os_mapping_decode.h"

#include <climits>
#include <cstring>

#include "channel/le_bytes.h"
#include "channel/storage_ioctl.h"

namespace {

// Compared byte for byte, without its NUL, at offset 8 of each record's inquiry data; 21 is the
// string's length.
constexpr char kConfigIdentity[] = "KMT-LUX Configuration";
constexpr std::size_t kConfigIdentityLength = 21;
constexpr std::size_t kConfigIdentityAt = 8;  // vendor and product fields of the standard inquiry data

// Page data must start with this prefix, and the array number follows as decimal digits.
constexpr char kArrayPrefix[] = "KMT-LUX Array ";
constexpr std::size_t kArrayPrefixLength = 14;

bool recordIsConfigDevice(const unsigned char* reply, std::size_t length, std::size_t record) {
    // The record's own inquiry length must cover the 29 bytes up to the end of the product field
    // (8 + 21), and those bytes must also lie inside the reply.
    const std::uint32_t inquiryLength = KX_GetU32(reply + record, storage::kInquiryDataLength);
    const std::size_t wanted = kConfigIdentityAt + kConfigIdentityLength;
    if (inquiryLength < wanted) return false;
    const std::size_t inquiry = record + storage::kInquiryData;
    if (inquiry + wanted > length) return false;
    return std::memcmp(reply + inquiry + kConfigIdentityAt, kConfigIdentity, kConfigIdentityLength) == 0;
}

bool busHasConfigDevice(const unsigned char* reply, std::size_t length, std::uint32_t firstRecord) {
    std::size_t previous = 0;
    std::size_t record = firstRecord;
    while (record != 0) {
        // Offsets must strictly increase, so a chain ends within the reply's length and a cycle
        // stops with false.
        if (record <= previous) return false;  // a link backwards or to itself would never end
        if (record + storage::kInquiryData > length) return false;
        if (recordIsConfigDevice(reply, length, record)) return true;
        previous = record;
        record = KX_GetU32(reply + record, storage::kInquiryNextOffset);
    }
    return false;
}

}  // namespace

bool KX_InquiryReplyHasConfigDevice(const unsigned char* reply, std::size_t length) {
    // The byte holding the bus count must itself lie inside the reply.
    if (length <= storage::kBusInfoNumberOfBuses) return false;
    const unsigned buses = reply[storage::kBusInfoNumberOfBuses];
    for (unsigned bus = 0; bus < buses; ++bus) {
        const std::size_t at = storage::kBusInfoBusData + bus * storage::kBusDataSize;
        // Bus entries are consecutive, so once one runs past the reply every later one does too.
        if (at + storage::kBusDataSize > length) break;
        const std::uint32_t first = KX_GetU32(reply + at, storage::kBusDataInquiryDataOffset);
        // A first offset of 0 means the bus lists no units.
        if (first != 0 && busHasConfigDevice(reply, length, first)) return true;
    }
    return false;
}

void KX_AddConfigPort(int ports[KX_MAX_CONFIG_PORTS], int* count, int port) {
    if (*count >= KX_MAX_CONFIG_PORTS) {
        std::memmove(ports, ports + 1, sizeof(int) * (KX_MAX_CONFIG_PORTS - 1));
        *count = KX_MAX_CONFIG_PORTS - 1;
    }
    ports[(*count)++] = port;
}

int KX_PortOfGroup(const int ports[KX_MAX_CONFIG_PORTS], int count, std::uint32_t group) {
    // Example: ports [16, 5, 2] with count 3 give group 1 port 2, group 3 port 16, and group 4
    // gives -1.
    if (group == 0 || count <= 0 || group > static_cast<std::uint32_t>(count)) return -1;
    return ports[count - static_cast<int>(group)];
}

void KX_BuildArrayPageRequest(unsigned char block[KX_PASS_THROUGH_BLOCK_SIZE], std::uint8_t pathId,
                              std::uint8_t targetId, std::uint8_t lun) {
    std::memset(block, 0, KX_PASS_THROUGH_BLOCK_SIZE);
    // The length field names the size of the fixed header, not the size of the 256-byte block.
    KX_PutU16(block, storage::kPassLength, static_cast<std::uint16_t>(storage::kPassThroughSize));
    block[storage::kPassPathId] = pathId;
    block[storage::kPassTargetId] = targetId;
    block[storage::kPassLun] = lun;
    block[storage::kPassCdbLength] = 6;
    block[storage::kPassSenseInfoLength] = 0;
    block[storage::kPassDataIn] = storage::kScsiIoctlDataIn;
    KX_PutU32(block, storage::kPassDataTransferLength, KX_ARRAY_PAGE_LENGTH);
    KX_PutU32(block, storage::kPassTimeOutValue, 5);
    // The data buffer offset points just past the header inside this same block, so the page
    // arrives at kPassThroughSize in the reply, where KX_ArrayNumberOfPageReply reads it.
    KX_PutU64(block, storage::kPassDataBufferOffset, storage::kPassThroughSize);
    unsigned char* cdb = block + storage::kPassCdb;
    cdb[0] = 0x12;                                 // INQUIRY
    // Bit 0 of byte 1 asks for vital product data, and byte 2 names the page.
    cdb[1] = static_cast<unsigned char>(lun | 1);  // vital product data
    cdb[2] = 0xD7;
    cdb[3] = 0;
    // The allocation length is a single byte, and 200 fits in it.
    cdb[4] = static_cast<unsigned char>(KX_ARRAY_PAGE_LENGTH);
    cdb[5] = 0;
}

int KX_ArrayNumberOfPageReply(const unsigned char* reply, std::size_t length) {
    if (length < storage::kPassThroughSize) return -1;
    // The usable page bytes are the smallest of three: what follows the header, what the device
    // reports it transferred, and the 200 asked for. For example, kPassThroughSize + 100 bytes
    // returned with 20 transferred leaves 20.
    std::size_t data = length - storage::kPassThroughSize;
    const std::uint32_t transferred = KX_GetU32(reply, storage::kPassDataTransferLength);
    if (transferred < data) data = transferred;
    if (KX_ARRAY_PAGE_LENGTH < data) data = KX_ARRAY_PAGE_LENGTH;
    const unsigned char* page = reply + storage::kPassThroughSize;
    if (data < kArrayPrefixLength || std::memcmp(page, kArrayPrefix, kArrayPrefixLength) != 0) return -1;

    long long number = 0;
    std::size_t at = kArrayPrefixLength;
    // Digits end at the first non-digit or at the end of the data; the prefix followed by "12 "
    // gives 12.
    for (; at < data && page[at] >= '0' && page[at] <= '9'; ++at) {
        number = number * 10 + (page[at] - '0');
        // Checked after every digit. A long long holds INT_MAX * 10 + 9, so the check cannot
        // overflow first.
        if (number > INT_MAX) return -1;
    }
    if (at == kArrayPrefixLength) return -1;  // the prefix without a number names no array
    return static_cast<int>(number);
}

int KX_DiskNumbersOfExtentsReply(const unsigned char* reply, std::size_t length,
                                 int disks[KX_MAX_VOLUME_DISKS]) {
    // The reply must hold at least the head that carries the extent count.
    if (length < storage::kExtentsFirst) return -1;
    std::size_t count = KX_GetU32(reply, storage::kExtentsCount);
    // The reported count is bounded by the whole extents actually present and then by the disks
    // array. A head claiming 20 extents in a reply holding 17 yields 17, and then 16.
    const std::size_t held = (length - storage::kExtentsFirst) / storage::kExtentSize;
    if (held < count) count = held;
    if (static_cast<std::size_t>(KX_MAX_VOLUME_DISKS) < count) count = KX_MAX_VOLUME_DISKS;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* extent = reply + storage::kExtentsFirst + i * storage::kExtentSize;
        disks[i] = static_cast<int>(KX_GetU32(extent, storage::kExtentDiskNumber));
    }
    return static_cast<int>(count);
}
