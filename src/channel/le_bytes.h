// Little-endian reads and writes at byte offsets of driver blocks. Callers check the bounds first.
#pragma once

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
