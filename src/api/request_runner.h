// How every driver request runs: under the process-wide lock, with a tracked request block aligned to
// 4,096 bytes, in up to three attempts each on a freshly constructed KX_Core (fresh device lists and a fresh
// generation), resent while the driver answers that the generation is stale (38). Builders describe their
// request in a KX_RequestPlan and hand it to KX_RunRequest.
#pragma once

#include <cstdint>
#include <functional>

#include "channel/group_record.h"
#include "config/kx_core.h"

inline constexpr std::uint32_t KX_FIXED_REQUEST_SIZE = 1024;
inline constexpr std::uint32_t KX_LARGE_REQUEST_SIZE = 8192;
inline constexpr std::uint32_t KX_REQUEST_ATTEMPTS = 3;

// Size of a list request for n devices (or n = the product of the two layout dimensions): (n + 64) × 16
// rounded up to a multiple of 512.
std::uint64_t KX_ListRequestSize(std::uint64_t n);

struct KX_RequestPlan {
    const char* tag = nullptr;     // the builder's name; tags the tracked block
    std::uint32_t size = 0;        // request bytes, cleared before fill
    std::uint32_t blockSize = 0;   // bytes the block must hold (a read reply may be longer); 0: size
    std::uint32_t command = 0;     // write command code sent when send is empty
    std::uint32_t callerWord = 1;  // copied to offset 16
    std::uint32_t attempts = KX_REQUEST_ATTEMPTS;  // sends at most; a stale refusal on the last is returned
    // Fills the payload once, before the attempts; a status other than 1 stops the request with it.
    std::function<std::uint32_t(unsigned char* block)> fill;
    // Runs on each attempt's fresh core before sending: resolves device names and ids into the payload.
    // A status other than 1 stops the request with it (10 or 11 for a name not found), nothing is sent.
    std::function<std::uint32_t(KX_Core& core, unsigned char* block)> resolve;
    // Sends the block; empty: core.KX_ConfigWrite(block, size, command). A read request sends with
    // core.KX_ConfigRead and takes its reply from the block here; its block must hold the 8,192-byte read
    // request and the reply (blockSize).
    std::function<std::uint32_t(KX_Core& core, unsigned char* block)> send;
};

// Runs plan for group. Returns 7 for a missing group or plan tag, 48 when the block cannot be allocated,
// 8 when the group's device does not open, the status of fill or resolve when it is not 1, otherwise the
// status of the last send (38 after three stale refusals). Takes and releases the lock; frees the block.
[[nodiscard]] std::uint32_t KX_RunRequest(const KX_GroupRecord* group, const KX_RequestPlan& plan);
