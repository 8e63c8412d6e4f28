// The include rules of the two programs' source trees.
//
// src/: dependencies point one way,
//   cli -> arrays, manage, monitor, maintenance -> frontend -> api -> config -> channel -> platform -> shared,
// the four command folders do not include each other, and only src/platform/ includes an operating-system
// header or tests _WIN32.
//
// sim/: its folders form a stack of their own,
//   fuzz, bench -> app -> fuse -> server -> control -> wire -> oshost -> model -> bytes,
// nothing includes upward, and of src/ it includes only the device socket framing, shared/device_frame.h.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Every include of a project header from a layer above the including file's own, every include across
// the command folders, and every OS header or _WIN32 test outside src/platform/, under srcRoot. Each
// entry reads "file:line: what". Tests (*_test files and test helpers) may include the test support
// headers ("support/...") and OS headers: they are built on POSIX hosts only.
std::vector<std::string> includeLayerViolations(const std::filesystem::path& srcRoot);

// Every include of a folder above the including file's own in the simulator's stack, and every include
// of src/ other than the shared frame header, under simRoot; entries as above. Tests may include the
// test support headers. The simulator runs on POSIX hosts only, so OS headers are its own business.
std::vector<std::string> simIncludeLayerViolations(const std::filesystem::path& simRoot);
