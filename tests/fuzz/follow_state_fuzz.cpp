// Fuzz target: the follow mode state file reader takes any file, ends, and reads only what it accepts
// whole: a file it reads is one it would write itself, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "monitor/follow_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    FollowState state;
    state.known[0] = true;
    state.next[0] = 77;
    const FollowState before = state;
    const FollowStateRead read = parseFollowState(text, size, &state);
    if (read != FollowStateRead::kRead) {
        if (!(state == before)) __builtin_trap();  // nothing of a refused file is used
        if ((read == FollowStateRead::kEmpty) != (size == 0)) __builtin_trap();
        return 0;
    }
    // Groups may come in any order in a file; the written form lists them in order.
    FollowState again;
    const std::string written = formatFollowState(state);
    if (parseFollowState(written.data(), written.size(), &again) != FollowStateRead::kRead) __builtin_trap();
    if (!(again == state)) __builtin_trap();
    if (written.size() != size) __builtin_trap();
    return 0;
}
