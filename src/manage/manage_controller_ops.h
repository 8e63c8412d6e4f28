// The manage operations that act on the whole controller group: rescanning the disks and the alarm
// buzzer. Each sends one request to the current group and returns 1, or prints why not and returns 0.
#pragma once

#include "frontend/manage_request.h"

// "-rsc": KX_ApiRescan; anything but success prints "rescan failure\n".
[[nodiscard]] int rescanDisks(const ManageRequest& request);

// "-bon" and "-boff": KX_ApiBuzz with on 1 or 0; anything but success prints "Buzz failure\n".
[[nodiscard]] int buzzerOn(const ManageRequest& request);
[[nodiscard]] int buzzerOff(const ManageRequest& request);
