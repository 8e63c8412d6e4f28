/*
 * Lists array numbers before and after a request in a JSON run, and adds to the result each number
 * found only afterwards.
 */
#include "arrays/result_arrays.h"

#include <algorithm>

#include "config/snapshot.h"
#include "frontend/json_run.h"
#include "frontend/snapshot_load.h"
#include "frontend/snapshot_queries.h"

namespace {

std::vector<int> arrayNumbers(const ConfigSnapshot& snapshot) {
    std::vector<int> numbers;
    // Each array is known by the DeviceRoute of its first part, which is the number compared
    // across the two snapshots.
    for (int slot = 0; slot < arraySlotCount(snapshot); ++slot)
        numbers.push_back(firstPart(snapshot.Arrays[slot]).DeviceRoute);
    return numbers;
}

}  // namespace

std::vector<int> arraysBeforeRequest(const CommandContext& context) {
    if (!jsonRun() || context.snapshot == nullptr) return {};
    return arrayNumbers(*context.snapshot);
}

void addMadeArrays(const CommandContext& context, const std::vector<int>& before) {
    if (!jsonRun()) return;
    // The request succeeded: the result lists arrays even when the new one cannot be named.
    expectJsonResultArrays();
    if (context.snapshot == nullptr || !loadCommandSnapshot(context.group, context.snapshot)) return;
    for (const int number : arrayNumbers(*context.snapshot)) {
        // A number absent from before counts as made, so an empty before adds every array in the
        // reloaded snapshot.
        if (std::find(before.begin(), before.end(), number) == before.end()) addJsonResultArray(number);
    }
}
