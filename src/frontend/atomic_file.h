// Files other programs read while the tool may be writing them (the metrics file): written whole to a
// temporary file in the same folder, then renamed over the old one, so a reader sees the old contents or
// the new ones, never a part.
#pragma once

#include <string>
#include <string_view>

// Writes contents to a new file beside path (platform::fileCreateBeside) and gives it path's name once it is
// whole. Returns true when path holds contents; false when the new file could not be written or renamed
// (it is then removed, and path keeps what it had).
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view contents);
