// Any bytes as one control request line: the answer is always one JSON line, the simulator never throws
// or crashes, and a streamed answer ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "control/control_line.h"
#include "fuzz/fuzz_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sim::SimState state(sim::fuzzStartModel());
    sim::ControlAnswer answer =
        sim::answerControlLine(state, std::string_view(reinterpret_cast<const char*>(data), size));
    if (answer.line.empty() || answer.line.back() != '\n') std::abort();
    if (!nlohmann::json::accept(answer.line)) std::abort();
    std::string chunk;
    for (int pieces = 0; answer.stream && answer.stream->next(&chunk); ++pieces)
        if (pieces > 1000000) std::abort();
    return 0;
}
