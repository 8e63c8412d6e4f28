// Follow mode's poll loop: once per cycle it reads every selected group's new events, shows and acts on
// each, notes when a group's driver stops or starts answering, sends the cycle's mail (and the mails kept
// from earlier cycles), saves the state file, then waits for the delay. It ends on a key press or a stop
// request (interrupt, termination, or the Windows console's close, log-off and shut-down events), always
// between two cycles, so that no mail is cut off and the state file holds every event handled.
#pragma once

#include "frontend/command_context.h"
#include "monitor/follow_settings.h"

// Monitors the groups until a key press or a stop request. Returns 1.
[[nodiscard]] int runFollowLoop(const FollowSettings& settings, const SelectedGroupList& groups);
