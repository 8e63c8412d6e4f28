#include "frontend/atomic_file.h"

#include "platform/platform.h"

bool writeFileAtomically(const std::string& path, std::string_view contents) {
    // The name does not end in ".prom": a textfile collector never reads the half-written file.
    const std::string temporary = path + ".tmp." + std::to_string(platform::processId());
    platform::File* file = platform::fileOpen(temporary.c_str(), platform::FileMode::kWriteTruncate);
    if (file == nullptr) return false;
    const long written = platform::fileWrite(file, contents.data(), contents.size());
    platform::fileClose(file);
    if (written != static_cast<long>(contents.size()) || !platform::fileReplace(temporary.c_str(), path.c_str())) {
        (void)platform::fileRemove(temporary.c_str());
        return false;
    }
    return true;
}
