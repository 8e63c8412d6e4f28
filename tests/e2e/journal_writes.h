// The command writes a running rorudo-sim journalled, decoded for the device tests: each write's bytes,
// read back with little-endian getters at the offsets the requests define.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/simulator.h"

namespace devicetests {

struct Write {
    std::vector<unsigned char> data;

    std::uint64_t get(std::size_t offset, int width) const {
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | data.at(offset + static_cast<std::size_t>(i));
        return value;
    }
    std::uint32_t u32(std::size_t offset) const { return static_cast<std::uint32_t>(get(offset, 4)); }
    std::uint16_t u16(std::size_t offset) const { return static_cast<std::uint16_t>(get(offset, 2)); }
    std::uint64_t u64(std::size_t offset) const { return get(offset, 8); }
    std::uint32_t command() const { return u32(0); }
};

// Every command write (read requests, command 1, left out), optionally only those of one command.
inline std::vector<Write> commandWrites(const testsupport::Simulator& sim, std::uint32_t command = 0) {
    std::vector<Write> writes;
    std::istringstream lines(sim.ctl({"journal"}).standardOutput);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json entry = nlohmann::json::parse(line);
        if (entry.at("op") != "write") continue;
        const std::string hex = entry.at("data");
        Write write;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            write.data.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        if (write.data.size() < 40 || write.command() == 1) continue;
        if (command == 0 || write.command() == command) writes.push_back(write);
    }
    return writes;
}

inline nlohmann::json dump(const testsupport::Simulator& sim) {
    return nlohmann::json::parse(sim.ctl({"dump"}).standardOutput);
}

inline std::string scenario(const char* name) {
    return std::string(VEZER_SOURCE_DIR) + "/tests/scenarios/" + name;
}

}  // namespace devicetests
