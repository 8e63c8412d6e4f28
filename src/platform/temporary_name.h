// The name under which both backends write a file whole before it takes its final name.
#pragma once

#include <string>

namespace platform {

// Names tried before fileCreateBeside gives up: each attempt that finds its name taken moves on.
inline constexpr unsigned kTemporaryNameAttempts = 100;

// The final name followed by ".vezer-", the process id and the attempt, so that neither two runs nor two
// attempts of one run share a name, and whoever finds the file can tell whose it is.
inline std::string temporaryNameBeside(const std::string& final, unsigned long process, unsigned attempt) {
    return final + ".vezer-" + std::to_string(process) + "-" + std::to_string(attempt);
}

}  // namespace platform
