// The `ctl` verbs as the running server executes them. The client sends the words that follow
// `ctl --dir DIR` (and, for `reply --file`, the file's bytes); the server answers with the text to
// print or an error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wire/sim_state.h"

namespace sim {

// Output too large to hold at once, made piece by piece as the client takes it.
class OutputStream {
  public:
    virtual ~OutputStream() = default;
    // Puts the next piece into *chunk; false when there is none left.
    virtual bool next(std::string* chunk) = 0;
};

struct ControlResult {
    bool ok = true;
    std::string output;                    // printed on standard output by the client
    std::string error;                     // printed on standard error; the client exits non-zero
    std::shared_ptr<OutputStream> stream;  // printed after output, when set
};

ControlResult runControlVerb(SimState& state, const std::vector<std::string>& words,
                             const std::vector<std::uint8_t>& fileBytes);

// Parses a decimal or 0x-prefixed hexadecimal number that fits in 32 bits.
bool parseNumber(const std::string& text, std::uint32_t* value);

}  // namespace sim
