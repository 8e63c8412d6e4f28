// The manage command's parser: the words after "-M" into one ManageRequest. Every option may occur once
// (the shared seen-option set); exactly one operation may be given; lists, values and names are checked
// here, so that no operation starts on a request that says something it cannot mean.
#pragma once

#include <cstdint>

#include "frontend/manage_request.h"

// Parses words[1..count) into request; words[0] is the "-M" word itself (the bad-argument line echoes it).
// request starts with its defaults and its snapshot set; the caller clears the seen-option set. Returns 1
// when the whole line was understood; otherwise prints one message (two for a disk list naming several
// missing disks) and returns 0. "don't supply controller numbers with -qa option\n" is printed without
// failing.
[[nodiscard]] int parseManageRequest(std::int32_t count, const char* const* words, ManageRequest* request);
