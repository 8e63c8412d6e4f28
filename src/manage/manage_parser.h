// The manage command's parser: the words after "-M" into one ManageRequest. Every option may occur once
// (the shared seen-option set); exactly one operation may be given; lists, values and names are checked
// by the readers of the option rows (manage_options.cpp), so that no operation starts on a request that
// says something it cannot mean.
#pragma once

#include <cstdint>

#include "frontend/manage_request.h"

struct ConfigSnapshot;

// One manage command line being read: where the readers of the option rows take their words from and
// what they fill.
struct ManageParse {
    std::int32_t count;  // words[0..count): the "-M" word and the options
    const char* const* words;
    std::int32_t at;  // the option being read
    ManageRequest& request;
    const ConfigSnapshot& snapshot;
    bool attributesGiven = false;  // "-at" was read: a log list may not follow

    // The word after the option; null when the option is the last word.
    const char* value() const { return at + 1 < count ? words[at + 1] : nullptr; }

    // Moves past the option and the words that belong to it (taken words in all). Returns true.
    bool skip(std::int32_t taken) {
        at += taken;
        return true;
    }
};

// Parses words[1..count) into request; words[0] is the "-M" word itself (the bad-argument line echoes it).
// request starts with its defaults and its snapshot set; the caller clears the seen-option set. Returns 1
// when the whole line was understood; otherwise prints one message (two for a disk list naming several
// missing disks) and returns 0. "don't supply controller numbers with -qa option\n" is printed without
// failing.
[[nodiscard]] int parseManageRequest(std::int32_t count, const char* const* words, ManageRequest* request);
