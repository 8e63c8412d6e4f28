// The include rules of src/: dependencies point one way,
//   cli -> arrays, manage, monitor, maintenance -> frontend -> api -> config -> channel -> platform,
// the four command folders do not include each other, and only src/platform/ includes an operating-system
// header or tests _WIN32.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Every include of a project header from a layer above the including file's own, every include across
// the command folders, and every OS header or _WIN32 test outside src/platform/, under srcRoot. Each
// entry reads "file:line: what". Tests (*_test files and test helpers) may include the test support
// headers ("support/...") and OS headers: they are built on POSIX hosts only.
std::vector<std::string> includeLayerViolations(const std::filesystem::path& srcRoot);
