// How every driver request runs: under the process-wide lock, with a tracked request block aligned to
// 4,096 bytes, in up to three attempts each on a freshly constructed KX_Core (fresh device lists and a fresh
// generation), resent while the driver answers KX_STS_INVALID_GENERATION_NUMBER (the generation is stale).
// Builders describe their request in a KX_RequestPlan and hand it to KX_RunRequest.
#pragma once

#include <cstdint>
#include <functional>

#include "channel/group_record.h"
#include "channel/kx_status.h"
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
    std::uint32_t callerWord = 1;  // copied to offset 16 of a request to the group's channel
    std::uint32_t attempts = KX_REQUEST_ATTEMPTS;  // sends at most; a stale refusal on the last is returned
    // The status when the block cannot be allocated.
    std::uint32_t noMemoryStatus = KX_STS_NO_MEMORY_AVAILABLE;
    // Fills the payload once, before the attempts; a status other than KX_STS_SUCCESS stops the request
    // with it.
    std::function<std::uint32_t(unsigned char* block)> fill;
    // Runs on each attempt's fresh core before sending: resolves device names and ids into the payload.
    // A status other than KX_STS_SUCCESS stops the request with it (KX_STS_LOGICAL_DEVICE_NOT_FOUND or
    // KX_STS_PHYSICAL_DEVICE_NOT_FOUND for a name not found), nothing is sent.
    std::function<std::uint32_t(KX_Core& core, unsigned char* block)> resolve;
    // Sends the block; empty: core.KX_ConfigWrite(block, size, command). A read request sends with
    // core.KX_ConfigRead and takes its reply from the block here; its block must hold the 8,192-byte read
    // request and the reply (blockSize).
    std::function<std::uint32_t(KX_Core& core, unsigned char* block)> send;
    // A polling read: after a send that gave KX_STS_SUCCESS, while again(block) holds (the reply says
    // "nothing yet"), the lock is released for pauseMilliseconds and the block is sent again on the same
    // core: the attempt reads no fresh configuration, so the driver sees only the repeated read.
    std::function<bool(const unsigned char* block)> again;
    std::uint32_t pauseMilliseconds = 0;
    // A device control plan names its device (\\.\KXConfig0) here and sends with control instead of
    // addressing the group's channel: each attempt opens the device for device control (no configuration
    // is read, no caller word is written, the group may be null) and closes it after control ran. When the
    // device does not open the request stops with KX_STS_INVALID_CORE_HANDLE and, when openError is set,
    // the system's error code there.
    const char* controlDevice = nullptr;
    std::uint32_t* openError = nullptr;
    std::function<std::uint32_t(std::uint32_t handle, unsigned char* block)> control;
};

// Runs plan for group. Returns KXTL_STS_INVALID_PARAMETER for a missing group (of a plan to the group's
// channel) or plan tag, plan.noMemoryStatus when the block cannot be allocated, KX_STS_INVALID_CORE_HANDLE
// when the device does not open or gives no channel, the status of fill or resolve when it is not
// KX_STS_SUCCESS, otherwise the status of the last send (KX_STS_INVALID_GENERATION_NUMBER after three stale
// refusals). Takes and releases the lock; frees the block.
[[nodiscard]] std::uint32_t KX_RunRequest(const KX_GroupRecord* group, const KX_RequestPlan& plan);
