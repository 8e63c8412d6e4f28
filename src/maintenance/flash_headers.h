// The LSI firmware image headers found in a controller's flash, printed by the read-back in display
// mode. The flash arrives in 4,096-byte blocks; the walk starts at offset 0 and follows each header's
// NextImageHeaderOffset. No I/O here.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint32_t kFlashBlockSize = 4096;
inline constexpr std::uint32_t kNoFurtherHeader = 0xFFFFFFFF;

// Which header layout a controller's flash holds, by its PCI device id: MPI 1.x for 0x16, 0x58 and 0x59,
// MPI 2 for 0x72, none for any other.
enum class FlashHeaderLayout { kNone, kMpi1, kMpi2 };
FlashHeaderLayout flashHeaderLayout(std::uint16_t pciDeviceId);

class FlashHeaderWalk {
  public:
    explicit FlashHeaderWalk(FlashHeaderLayout layout) : layout_(layout) {}

    // Takes the block of flash at address blockAddress (length bytes, at most 4,096) and appends to text
    // every header that starts in it. A header must lie wholly inside its block and the next one must
    // start after it; otherwise the walk ends.
    void takeBlock(const unsigned char* block, std::uint32_t length, std::uint32_t blockAddress,
                   std::string& text);

    bool done() const { return next_ == kNoFurtherHeader; }

  private:
    FlashHeaderLayout layout_;
    std::uint32_t next_ = 0;
};
