// The byte-level half of the OS device mapping: building the pass-through request and reading the replies
// of the storage device controls. No I/O here; every length is the count of bytes the device returned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "channel/os_mapping.h"

// Size of the reply buffer for the inquiry-data request, and of the pass-through block.
inline constexpr std::uint32_t KX_INQUIRY_REPLY_SIZE = 2048;
inline constexpr std::uint32_t KX_PASS_THROUGH_BLOCK_SIZE = 256;
// Bytes of page 0xD7 asked for.
inline constexpr std::uint32_t KX_ARRAY_PAGE_LENGTH = 200;
// The volume's extents reply: an 8-byte head and room for 17 extents.
inline constexpr std::uint32_t KX_EXTENTS_REPLY_SIZE = 416;

// True when an inquiry-data reply of `length` bytes lists the driver's configuration device ("KMT-LUX
// Configuration" in the vendor and product fields) on any of its buses. A record is read only where it
// lies inside the reply and inside its own inquiry length; the chain of a bus is followed only while its
// offsets increase, so a record that links back ends the walk.
[[nodiscard]] bool KX_InquiryReplyHasConfigDevice(const unsigned char* reply, std::size_t length);

// Appends port to the list. When the list already holds KX_MAX_CONFIG_PORTS entries the first (highest)
// port is dropped: ports are found from 16 downwards and group k uses the k-th entry from the end, so
// the lowest ports are the ones the groups need.
void KX_AddConfigPort(int ports[KX_MAX_CONFIG_PORTS], int* count, int port);

// The port of group number `group` in a list of count ports (the group-th entry from the end), or -1.
[[nodiscard]] int KX_PortOfGroup(const int ports[KX_MAX_CONFIG_PORTS], int count, std::uint32_t group);

// Fills block (KX_PASS_THROUGH_BLOCK_SIZE bytes) with the pass-through request for inquiry page 0xD7 of the
// unit at pathId/targetId/lun.
void KX_BuildArrayPageRequest(unsigned char block[KX_PASS_THROUGH_BLOCK_SIZE], std::uint8_t pathId,
                              std::uint8_t targetId, std::uint8_t lun);

// The array number in a pass-through reply of `length` bytes: the page data must begin with "KMT-LUX
// Array " and go on with decimal digits, all within the bytes the device transferred. Returns -1 when the
// prefix or the digits are missing or the number does not fit in an int.
[[nodiscard]] int KX_ArrayNumberOfPageReply(const unsigned char* reply, std::size_t length);

// Copies the disk numbers of an extents reply of `length` bytes into disks. Returns the number copied:
// the reply's extent count, bounded by the extents the reply actually holds and by KX_MAX_VOLUME_DISKS;
// -1 when the reply is shorter than its head.
[[nodiscard]] int KX_DiskNumbersOfExtentsReply(const unsigned char* reply, std::size_t length,
                                               int disks[KX_MAX_VOLUME_DISKS]);
