// The manage operation that prints the driver's events as event lines ("-ev").
#pragma once

#include "frontend/manage_request.h"

// From the request's event number n on: n > 0 prints the stored events from n and ends when none is
// left; n = 0 skips the oldest stored one and then waits for new events for ever. Each line is printed
// as "EV: " and the line in UTF-8, in the request's language. Returns 1 when the listing ended because no
// event was left; 0 after "error reading events: KX_STS_... (N)\n" when the driver refused a read.
[[nodiscard]] int getEvents(const ManageRequest& request);
