// The rorudo-sim commands. Each takes the words after its own name and returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace sim {

int serveCommand(const std::vector<std::string>& args);
int execCommand(const std::vector<std::string>& args);
int ctlCommand(const std::vector<std::string>& args);
int scenarioCommand(const std::vector<std::string>& args);

}  // namespace sim
