#include "api/crc32.h"

#include <array>

#include "channel/le_bytes.h"

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;
constexpr std::size_t kSlices = 16;  // bytes consumed per step of the main loop

using Tables = std::array<std::array<std::uint32_t, 256>, kSlices>;

// Table k gives the CRC contribution of a byte followed by k zero bytes, so that sixteen bytes are folded
// with sixteen independent look-ups per step instead of one dependent look-up per byte.
constexpr Tables makeTables() {
    Tables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) != 0 ? (crc >> 1) ^ kPolynomial : crc >> 1;
        tables[0][byte] = crc;
    }
    for (std::uint32_t byte = 0; byte < 256; ++byte)
        for (std::size_t k = 1; k < kSlices; ++k)
            tables[k][byte] = (tables[k - 1][byte] >> 8) ^ tables[0][tables[k - 1][byte] & 0xFFu];
    return tables;
}

constexpr Tables kTables = makeTables();

}  // namespace

std::uint32_t KX_Crc32(const unsigned char* data, std::size_t length, std::uint32_t crc) {
    crc = ~crc;
    if (data == nullptr) return ~crc;
    while (length >= kSlices) {
        const std::uint32_t a = KX_GetU32(data, 0) ^ crc;
        const std::uint32_t b = KX_GetU32(data, 4);
        const std::uint32_t c = KX_GetU32(data, 8);
        const std::uint32_t d = KX_GetU32(data, 12);
        crc = kTables[15][a & 0xFF] ^ kTables[14][(a >> 8) & 0xFF] ^ kTables[13][(a >> 16) & 0xFF] ^
              kTables[12][a >> 24] ^ kTables[11][b & 0xFF] ^ kTables[10][(b >> 8) & 0xFF] ^
              kTables[9][(b >> 16) & 0xFF] ^ kTables[8][b >> 24] ^ kTables[7][c & 0xFF] ^
              kTables[6][(c >> 8) & 0xFF] ^ kTables[5][(c >> 16) & 0xFF] ^ kTables[4][c >> 24] ^
              kTables[3][d & 0xFF] ^ kTables[2][(d >> 8) & 0xFF] ^ kTables[1][(d >> 16) & 0xFF] ^
              kTables[0][d >> 24];
        data += kSlices;
        length -= kSlices;
    }
    while (length-- > 0) crc = (crc >> 8) ^ kTables[0][(crc ^ *data++) & 0xFFu];
    return ~crc;
}
