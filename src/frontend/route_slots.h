// Device route names from the snapshot put into the 80-character slots that requests carry.
#pragma once

#include "api/device_lists.h"

// Copies name into slot, cut to 79 characters, and clears the rest of the slot.
void putRouteName(KX_RouteSlot& slot, const char* name);
