// The create command's options ("vezer -C ..."): their table and the parser that turns the words after the
// command word into a CreateRequest, printing the first problem it meets.
#pragma once

#include <cstdint>

#include "arrays/option_words.h"
#include "frontend/option_table.h"

struct ConfigSnapshot;

inline constexpr int kCreateMaxSpares = 4;
inline constexpr int kCreateMaxDisks = 64;
inline constexpr int kCreateNameCapacity = 32;  // up to 31 characters and the terminator

extern const OptionTable kCreateOptionTable;

// One create command as the user gave it; everything is reset for each run.
struct CreateRequest {
    std::int32_t level = 0;  // a CreateLevel, 0 when none was given
    int subMember = 0;
    int spares[kCreateMaxSpares] = {};
    int spareCount = 0;
    int disks[kCreateMaxDisks] = {};
    int diskCount = 0;
    std::uint64_t size = 0;  // MiB; 0: the largest possible
    bool percentGiven = false;
    int percent = 0;
    bool noSync = false;
    std::uint32_t cacheBits = 0xC0000000u;  // read and write-back
    bool maxSize = false;
    char name[kCreateNameCapacity] = {};
    std::uint32_t priority = 0;  // driver scale; 0 when not given
    std::uint64_t preferredId = 0;
    bool leaveExistingData = false;
    bool zero = false;
    bool scanArray = false;
};

// Readers of the option values create and create-copy share; each prints its message and returns false
// when the value is refused.
[[nodiscard]] bool readSubMemberValue(OptionCursor& cursor, CreateRequest* request);
[[nodiscard]] bool readSpareList(OptionCursor& cursor, CreateRequest* request);
// checkExist: every disk and spare must name a disk of the snapshot ("disk %d not found\n").
[[nodiscard]] bool readDiskList(const ConfigSnapshot& snapshot, OptionCursor& cursor, CreateRequest* request,
                                bool checkExist);
[[nodiscard]] bool readCacheValue(OptionCursor& cursor, CreateRequest* request);
[[nodiscard]] bool readPriorityValue(OptionCursor& cursor, CreateRequest* request,
                                     const char* missingMessage);
[[nodiscard]] bool readPreferredIdValue(const ConfigSnapshot& snapshot, OptionCursor& cursor,
                                        CreateRequest* request, const char* missingMessage);

// Reads words[0..count) (the words after "-C") into request, checking each option's values against the
// snapshot where they name disks or ids. Returns false after printing the first problem's message.
[[nodiscard]] bool parseCreateOptions(const ConfigSnapshot& snapshot, std::int32_t count,
                                      const char* const* words, CreateRequest* request);
