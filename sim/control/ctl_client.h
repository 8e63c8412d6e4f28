// The client side of `rorudo-sim ctl`: sends the verb's words to the running server's control socket
// and prints its answer.
#pragma once

#include <string>
#include <vector>

namespace sim {

// Runs one verb against the server serving dir; prints the output on standard output and errors on
// standard error. Returns the process exit status (0 on success).
int runCtlClient(const std::string& dir, const std::vector<std::string>& words);

}  // namespace sim
