// Any bytes as one control request line: the answer is always one JSON line, the simulator never throws
// or crashes, and a streamed answer ends.
//
// Every input starts from the default model. Building it is the costliest part of an input that the
// request parser turns away, so the state is kept across inputs until a request gets as far as a verb,
// which may change it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "control/control_line.h"
#include "fuzz/fuzz_model.h"

namespace {

// Answers to requests refused before any verb ran: the state is as it was.
constexpr std::string_view kUntouched[] = {
    R"({"error":"bad control request: [json.exception.parse_error)",
    R"({"error":"bad control request: a request is an object with a list of words",)",
    R"({"error":"bad control request: every word is a string",)",
    R"({"error":"bad control request: the file is not hex",)",
};

bool stateUntouched(std::string_view line) {
    for (std::string_view start : kUntouched)
        if (line.substr(0, start.size()) == start) return true;
    return false;
}

// One JSON object on one line: the serializer escapes every line end inside strings, so the only one is
// the last byte. (The library's own writer made the line; checking its grammar again costs more than
// answering.)
bool oneObjectLine(std::string_view line) {
    return line.size() >= 3 && line.front() == '{' && line.substr(line.size() - 2) == "}\n" &&
           line.find('\n') == line.size() - 1 && line.find(R"("ok":)") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<sim::SimState> state;
    if (state == nullptr) state = std::make_unique<sim::SimState>(sim::fuzzStartModel());
    sim::ControlAnswer answer =
        sim::answerControlLine(*state, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!oneObjectLine(answer.line)) std::abort();
    std::string chunk;
    for (int pieces = 0; answer.stream && answer.stream->next(&chunk); ++pieces)
        if (pieces > 1000000) std::abort();
    if (!stateUntouched(answer.line)) state.reset();
    return 0;
}
