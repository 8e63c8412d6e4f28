#include "frontend/atomic_file.h"

#include "platform/platform.h"

bool writeFileAtomically(const std::string& path, std::string_view contents) {
    // The new file's own name ends in ".vezer-<process>-<n>", not ".prom": a textfile collector never
    // reads it half-written.
    platform::File* file = platform::fileCreateBeside(path.c_str());
    if (file == nullptr) return false;
    if (platform::fileWrite(file, contents.data(), contents.size()) != static_cast<long>(contents.size())) {
        platform::fileClose(file);  // an uncommitted file is removed as it closes
        return false;
    }
    return platform::fileCommit(file);
}
