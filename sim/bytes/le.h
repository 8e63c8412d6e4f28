// Little-endian stores into a byte buffer at a named offset, and bounded copies of text fields: the
// simulator's own, for every folder that writes a wire or file format (the host's devices and driver file,
// the driver's records and replies). Callers size the buffer first; every helper checks the bounds again
// and writes nothing out of range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim::le {

inline void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
    if (at + 2 > out.size()) return;
    for (int i = 0; i < 2; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    if (at + 4 > out.size()) return;
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void put64(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value) {
    if (at + 8 > out.size()) return;
    for (int i = 0; i < 8; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Copies at most width bytes of text; the rest of the field stays as it was (zero in a fresh record).
inline void putText(std::vector<std::uint8_t>& out, std::size_t at, std::size_t width,
                    const std::string& text) {
    if (at + width > out.size()) return;
    for (std::size_t i = 0; i < width && i < text.size(); ++i)
        out[at + i] = static_cast<std::uint8_t>(text[i]);
}

inline std::uint16_t get16(const std::vector<std::uint8_t>& in, std::size_t at) {
    if (at + 2 > in.size()) return 0;
    return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

inline std::uint32_t get32(const std::vector<std::uint8_t>& in, std::size_t at) {
    if (at + 4 > in.size()) return 0;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | in[at + i];
    return value;
}

inline std::uint64_t get64(const std::vector<std::uint8_t>& in, std::size_t at) {
    if (at + 8 > in.size()) return 0;
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | in[at + i];
    return value;
}

}  // namespace sim::le
