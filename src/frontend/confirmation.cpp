#include "frontend/confirmation.h"

#include <cstring>

#include "platform/platform.h"

namespace {

constexpr std::size_t kAnswerCapacity = 80;  // 79 characters and the terminator

}  // namespace

bool readYesAnswer() {
    // One more than the answer holds, so that an over-long line cannot pass for a short one.
    char answer[kAnswerCapacity + 1] = {};
    if (!platform::consoleReadLine(answer, sizeof answer)) return false;
    if (std::strlen(answer) >= kAnswerCapacity) return false;
    return std::strcmp(answer, "yes") == 0 || std::strcmp(answer, "YES") == 0;
}
