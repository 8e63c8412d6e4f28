// One request on the control socket and its answer. A request is one JSON line,
// {"words": ["VERB", ...], "file": "<hex>"}; the answer is one JSON line, {"ok", "output", "error"}, and for
// output made piece by piece also "stream": true, the output then following the line until the connection
// closes. A line that is not such a request, in any way, gets an answer with ok false.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "control/control_verbs.h"
#include "wire/sim_state.h"

namespace sim {

// The control socket's name in the device folder, beside the device sockets.
inline constexpr char kControlSocketName[] = ".control";

struct ControlAnswer {
    std::string line;                      // the answer line, with its line end
    std::shared_ptr<OutputStream> stream;  // sent after the line, when set
};

ControlAnswer answerControlLine(SimState& state, std::string_view request);

}  // namespace sim
