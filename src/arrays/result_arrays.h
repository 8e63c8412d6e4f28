// The arrays create, create-copy and split made, for the result document of a "--json" run
// (frontend/json_run.h): the arrays a fresh configuration has that the one read before the request had
// not. Text runs neither record nor read anything.
#pragma once

#include <vector>

#include "frontend/command_context.h"

// The array numbers of the context's snapshot as it stands (empty outside a JSON run).
std::vector<int> arraysBeforeRequest(const CommandContext& context);

// After a request that made arrays: reloads the context's snapshot and adds to the result every array
// that was not in before. Prints nothing more than a failed load does.
void addMadeArrays(const CommandContext& context, const std::vector<int>& before);
