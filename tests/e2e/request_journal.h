// The requests rorudo-sim's journal recorded, as the array command tests read them: each write request
// zero-extended to its full length, filtered by command code (and read code for read requests, command 1).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/simulator.h"

namespace journal {

// One write request as raw bytes, with little-endian readers at fixed offsets.
struct Request {
    std::vector<unsigned char> data;
    // Builds a little-endian value by walking from the highest byte down and shifting each one in.
    // For example, bytes 01 00 00 00 at offset 0 give 1. data.at throws std::out_of_range if
    // offset plus width runs past the end.
    std::uint64_t get(std::size_t offset, int width) const {
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | data.at(offset + static_cast<std::size_t>(i));
        return value;
    }
    std::uint16_t u16(std::size_t offset) const { return static_cast<std::uint16_t>(get(offset, 2)); }
    std::uint32_t u32(std::size_t offset) const { return static_cast<std::uint32_t>(get(offset, 4)); }
    std::uint64_t u64(std::size_t offset) const { return get(offset, 8); }
    // Reads at most width bytes and stops early at the first zero byte, so a field without a
    // terminator yields all width characters.
    std::string text(std::size_t offset, std::size_t width) const {
        std::string out;
        for (std::size_t i = 0; i < width && data.at(offset + i) != 0; ++i)
            out.push_back(static_cast<char>(data[offset + i]));
        return out;
    }
};

// Parses one JSON object per journal line and keeps only writes. It decodes the hex two digits at
// a time; an odd trailing digit is dropped by the i + 1 bound.
inline std::vector<Request> requests(const testsupport::Simulator& sim, std::uint32_t command,
                                     std::uint32_t readCode = 0) {
    std::vector<Request> found;
    std::istringstream lines(sim.ctl({"journal"}).standardOutput);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json entry = nlohmann::json::parse(line);
        if (entry.at("op") != "write") continue;
        const std::string hex = entry.at("data");
        Request request;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            request.data.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        // The journal's hex can be shorter than the recorded length, so the padding restores the
        // request's full size before any offset is read.
        request.data.resize(entry.at("length").get<std::size_t>(), 0);
        // The 40-byte minimum keeps u32(32), the read code, inside the data. A readCode of 0
        // disables the second filter.
        if (request.data.size() < 40 || request.u32(0) != command) continue;
        if (readCode != 0 && request.u32(32) != readCode) continue;
        found.push_back(request);
    }
    return found;
}

inline nlohmann::json dump(const testsupport::Simulator& sim) {
    return nlohmann::json::parse(sim.ctl({"dump"}).standardOutput);
}

inline std::string scenario(const char* name) {
    return std::string(VEZER_SOURCE_DIR) + "/tests/scenarios/" + name;
}

}  // namespace journal
