// The `ctl` verbs as the running server executes them. The client sends the words that follow
// `ctl --dir DIR` (and, for `reply --file`, the file's bytes); the server answers with the text to
// print or an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/sim_state.h"

namespace sim {

struct ControlResult {
    bool ok = true;
    std::string output;  // printed on standard output by the client
    std::string error;   // printed on standard error; the client exits non-zero
};

ControlResult runControlVerb(SimState& state, const std::vector<std::string>& words,
                             const std::vector<std::uint8_t>& fileBytes);

// Parses a decimal or 0x-prefixed hexadecimal number that fits in 32 bits.
bool parseNumber(const std::string& text, std::uint32_t* value);

}  // namespace sim
