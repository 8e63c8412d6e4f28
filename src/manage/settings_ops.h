// The manage operations that change settings of arrays, disks and the controller or identify hardware:
// array cache ("-ca"), disk cache ("-cd"), SMART polling ("-sp"), blinking a disk's or an array's LEDs
// until a key is pressed ("-b") and the controller's base WWID ("-ww"). Each returns 1, or 0 after its
// message.
#pragma once

#include "frontend/manage_request.h"

[[nodiscard]] int setArrayCache(const ManageRequest& request);
[[nodiscard]] int setDiskCache(const ManageRequest& request);
[[nodiscard]] int setSmartPolling(const ManageRequest& request);
[[nodiscard]] int blink(const ManageRequest& request);
[[nodiscard]] int setWwid(const ManageRequest& request);
