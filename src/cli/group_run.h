// Controller groups for the entry point: discovery, the group option and the visit of each selected group.
#pragma once

#include <cstdint>

// Discovers the driver's controller groups and applies the group option to the argument vector copy
// (count includes the program name; the option and its numbers are removed). Returns 0 when the run may
// go on, 1 when it must end with exit status 1 after the message printed here ("error reading from
// controller(s)", "main: no controllers found", the group option's errors).
int selectControllerGroups(std::int32_t& count, const char** words);

// The number of passes of the per-group run, after a successful selectControllerGroups.
int groupPassCount();

// Makes the group of pass (0-based) the current group, prints its banner when several groups exist and
// builds its configuration snapshot.
void enterGroupPass(int pass);
