// The start of vezer: bounds and copies the command line, runs the log option, prints the top-level help
// page when asked, selects the controller groups and runs the command once for each of them.
#pragma once

// Returns the process exit status: 0 when the command succeeded on at least one controller group and no
// write to the log file failed, else 1.
[[nodiscard]] int runEntryPoint(int argc, const char* const* argv);
