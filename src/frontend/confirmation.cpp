#include "frontend/confirmation.h"

#include <cstring>

#include "frontend/snapshot_load.h"
#include "frontend/snapshot_queries.h"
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

ConfirmedArray confirmArray(const KX_GroupRecord* group, ConfigSnapshot* snapshot, int number,
                            std::uint64_t id) {
    if (!loadCommandSnapshot(group, snapshot)) return ConfirmedArray::kUnreadable;
    const int slot = findArray(*snapshot, number);
    return slot >= 0 && firstPart(snapshot->Arrays[slot]).ID == id ? ConfirmedArray::kSame
                                                                   : ConfirmedArray::kChanged;
}
