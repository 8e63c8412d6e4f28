/*
 * Copies route names into fixed slots, always leaving a terminating zero after the cut name.
 */
#include "frontend/route_slots.h"

#include <cstring>

void putRouteName(KX_RouteSlot& slot, const char* name) {
    std::memset(slot, 0, KX_ROUTE_NAME_SIZE);
    if (name == nullptr) return;
    const std::size_t length = strnlen(name, KX_ROUTE_NAME_SIZE - 1);
    std::memcpy(slot, name, length);
}
