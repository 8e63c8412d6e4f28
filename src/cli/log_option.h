// The log option step: "-log FILE" / "--log-file FILE" anywhere on the command line.
#pragma once

#include <cstdint>

// Runs on the argument vector copy (program name included) and its count. Opens the log file named by the
// word after the first log option, then removes the option and its file name (later words move down two
// places, the two freed slots at the end become null, count drops by 2). Returns true on success, false
// after printing the problem: the option is the last word, the file cannot be opened, or a second log
// option follows (the file, already created with its header, is closed first).
[[nodiscard]] bool runLogOptionStep(std::int32_t& count, const char** words);
