// What the array command tests read besides the journal's request words: the u16, u64 and text fields of
// a journalled request, the read requests of one read code, the simulator's model and the test scenarios.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/simulator.h"

namespace arraytests {

using testsupport::JournalEntry;

inline std::uint16_t u16(const JournalEntry& request, std::size_t at) {
    if (at + 2 > request.data.size()) return 0;
    return static_cast<std::uint16_t>(request.data[at] | (request.data[at + 1] << 8));
}

inline std::uint64_t u64(const JournalEntry& request, std::size_t at) {
    return request.u32(at) | (std::uint64_t{request.u32(at + 4)} << 32);
}

// The text of a fixed-width field, up to its first zero byte.
inline std::string text(const JournalEntry& request, std::size_t at, std::size_t width) {
    std::string out;
    for (std::size_t i = at; i < at + width && i < request.data.size() && request.data[i] != 0; ++i)
        out.push_back(static_cast<char>(request.data[i]));
    return out;
}

// The read requests (command 1) of one read code.
inline std::vector<JournalEntry> readRequests(const testsupport::Simulator& sim, std::uint32_t readCode) {
    std::vector<JournalEntry> found;
    for (JournalEntry& entry : testsupport::requestWrites(sim))
        if (entry.isReadRequest(readCode)) found.push_back(std::move(entry));
    return found;
}

inline nlohmann::json dump(const testsupport::Simulator& sim) {
    return nlohmann::json::parse(sim.ctl({"dump"}).standardOutput);
}

inline std::string scenario(const char* name) {
    return std::string(VEZER_SOURCE_DIR) + "/tests/scenarios/" + name;
}

}  // namespace arraytests
