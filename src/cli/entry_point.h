// The start of vezer: bounds and copies the command line, runs the log option, prints the top-level help
// page when asked, selects the controller groups and runs the command once for each of them.
#pragma once

// Returns the process exit status: 0 when the command succeeded on every selected controller group and no
// write to the log file failed, else 1 (also when it succeeded on some groups only, after "the command was
// successful on some controller groups\n").
[[nodiscard]] int runEntryPoint(int argc, const char* const* argv);
