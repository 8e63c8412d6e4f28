// An array's state as its members give it: normal, critical while a member is broken or a rebuild runs,
// offline once a span has lost more members than its level survives.
#pragma once

#include "model/model.h"

namespace sim {

// True when the element is failed, offline or not present.
bool elementBroken(const Element& element);

// Sets the state the members give (a locked or out-of-date array keeps its state) and posts the critical
// or offline event when the state changes to one of them. Does not touch the generation.
void settleState(Model& model, LogicalDevice& device);

}  // namespace sim
