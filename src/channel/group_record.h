// The controller group record: which of the driver's groups a request addresses. Discovery fills a table of
// them; every request builder takes one.
#pragma once

#include <cstdint>

// Wire image, 36 bytes:
//   0  u32       group number (the number after "Core" in the name; 1 for "Core1")
//   4  char[16]  host path, "." for the local host
//  20  char[16]  group name, "Core" and the number, NUL-padded
struct KX_GroupRecord {
    std::uint32_t number = 0;
    char path[16] = {};
    char name[16] = {};
};
static_assert(sizeof(KX_GroupRecord) == 36, "a controller group record is 36 bytes");

inline constexpr std::uint32_t KX_GROUP_RECORD_SIZE = 36;

// Fills record with number, path and name; both texts are cut to 15 characters and NUL-padded.
void KX_MakeGroupRecord(KX_GroupRecord* record, std::uint32_t number, const char* path, const char* name);

// Writes the 36-byte little-endian image of record to out.
void KX_EncodeGroupRecord(const KX_GroupRecord& record, unsigned char out[KX_GROUP_RECORD_SIZE]);

// Reads a 36-byte image; the texts are terminated even when the image's fields are not.
void KX_DecodeGroupRecord(const unsigned char in[KX_GROUP_RECORD_SIZE], KX_GroupRecord* record);
