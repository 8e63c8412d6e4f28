// CRC-32 of the firmware transfer: IEEE 802.3, reflected polynomial 0xEDB88320, initial value all ones,
// final complement. The CRC of "123456789" is 0xCBF43926.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC of length bytes at data, continuing from crc, the CRC of the bytes before them (0 to start):
// KX_Crc32(b, n, KX_Crc32(a, m)) is the CRC of a followed by b.
std::uint32_t KX_Crc32(const unsigned char* data, std::size_t length, std::uint32_t crc = 0);
