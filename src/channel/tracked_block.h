// Scoped ownership of a tracked allocation (channel/kxtl.h), freed on every path out of the scope; the
// lock guard comes along, as every user of a tracked block also takes the lock.
#pragma once

#include <cstdint>
#include <cstring>

#include "channel/kxtl.h"
#include "channel/lock_guard.h"

class TrackedBlock {
  public:
    TrackedBlock(std::uint64_t size, const char* tag) : block_(KXTL_Alloc(size, tag)) {}
    ~TrackedBlock() {
        if (block_ != nullptr) KXTL_Free(block_);
    }
    TrackedBlock(const TrackedBlock&) = delete;
    TrackedBlock& operator=(const TrackedBlock&) = delete;

    bool ok() const { return block_ != nullptr; }
    void* get() const { return block_; }
    // The block's address rounded up to 4,096 bytes with length bytes there cleared; the caller
    // allocated length + 4,096 bytes.
    unsigned char* pageAligned(std::uint32_t length) const {
        unsigned char* aligned = KXTL_PageAlign(block_);
        std::memset(aligned, 0, length);
        return aligned;
    }

  private:
    void* block_;
};
