// Little-endian reads and writes at byte offsets: the one set for every layer above platform/ (the device
// socket framing and the PE reader, below this layer, keep their own). The KX_ functions read and write
// driver blocks whose bounds the caller has checked; LeReader reads bytes whose length it checks itself.
#pragma once

#include <cstddef>
#include <cstdint>

inline std::uint16_t KX_GetU16(const unsigned char* block, std::uint32_t offset) {
    const unsigned char* at = block + offset;
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t KX_GetU32(const unsigned char* block, std::uint32_t offset) {
    const unsigned char* at = block + offset;
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

inline std::uint64_t KX_GetU64(const unsigned char* block, std::uint32_t offset) {
    return static_cast<std::uint64_t>(KX_GetU32(block, offset)) |
           (static_cast<std::uint64_t>(KX_GetU32(block, offset + 4)) << 32);
}

inline void KX_PutU16(unsigned char* block, std::uint32_t offset, std::uint16_t value) {
    block[offset] = static_cast<unsigned char>(value);
    block[offset + 1] = static_cast<unsigned char>(value >> 8);
}

inline void KX_PutU32(unsigned char* block, std::uint32_t offset, std::uint32_t value) {
    for (std::uint32_t i = 0; i < 4; ++i) block[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void KX_PutU64(unsigned char* block, std::uint32_t offset, std::uint64_t value) {
    for (std::uint32_t i = 0; i < 8; ++i) block[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Little-endian reads over bytes of a known length that give zero for every byte past it, so that a short
// page or record decodes to zeros where it ends instead of reading beyond it.
class LeReader {
  public:
    // bytes may be null: then every read gives zero.
    LeReader(const unsigned char* bytes, std::size_t length) : bytes_(bytes), length_(bytes ? length : 0) {}

    std::uint8_t u8(std::size_t at) const { return at < length_ ? bytes_[at] : 0; }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(number(at, 2)); }
    std::uint32_t u32(std::size_t at) const { return static_cast<std::uint32_t>(number(at, 4)); }
    std::uint64_t u64(std::size_t at) const { return number(at, 8); }

    // The count bytes from at as one little-endian number (count at most 8): a 48-bit LBA, for one.
    std::uint64_t number(std::size_t at, std::size_t count) const {
        std::uint64_t value = 0;
        for (std::size_t i = count; i-- > 0;) value = (value << 8) | u8(at + i);
        return value;
    }

  private:
    const unsigned char* bytes_;
    std::size_t length_;
};
