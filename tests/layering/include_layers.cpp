#include "include_layers.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>

namespace {

// Rank of each folder; a file may include headers of its own rank or below. The four command folders
// share a rank but may include only themselves.
const std::map<std::string, int> kRanks = {
    {"platform", 0}, {"channel", 1}, {"config", 2},      {"api", 3},    {"frontend", 4},
    {"arrays", 5},   {"monitor", 5}, {"maintenance", 5}, {"manage", 5}, {"cli", 6},
};

// Headers that name the operating system; only src/platform/ may include them.
const std::vector<std::string> kOsHeaders = {
    "windows.h", "winsock2.h", "ws2tcpip.h", "winioctl.h", "io.h",      "conio.h", "unistd.h",
    "fcntl.h",   "poll.h",     "netdb.h",    "dirent.h",   "signal.h",  "csignal", "sys/",
    "arpa/",     "netinet/",   "pthread.h",  "spawn.h",    "termios.h", "dlfcn.h",
};

bool isOsHeader(const std::string& header) {
    return std::any_of(kOsHeaders.begin(), kOsHeaders.end(), [&](const std::string& os) {
        return os.back() == '/' ? header.rfind(os, 0) == 0 : header == os;
    });
}

bool isTestFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.find("_test.") != std::string::npos || name.find("_test_") != std::string::npos ||
           name.find("for_tests") != std::string::npos || name.find("test_server") != std::string::npos;
}

}  // namespace

std::vector<std::string> includeLayerViolations(const std::filesystem::path& srcRoot) {
    static const std::regex kProjectInclude(R"(^\s*#\s*include\s+"([a-z_]+)/[^"]+")");
    static const std::regex kSystemInclude(R"(^\s*#\s*include\s+<([^>]+)>)");
    static const std::regex kWin32Test(R"(^\s*#\s*(if|ifdef|ifndef|elif).*\b_WIN32\b)");
    std::vector<std::string> violations;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(srcRoot)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::filesystem::path relative = std::filesystem::relative(file, srcRoot);
        const std::string folder = relative.begin()->string();
        const auto own = kRanks.find(folder);
        if (own == kRanks.end()) continue;  // files directly under src/ and unknown folders: no layer
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string where = relative.generic_string() + ":" + std::to_string(number) + ": ";
            std::smatch match;
            if (std::regex_search(line, match, kProjectInclude)) {
                const std::string target = match[1];
                if (target == "support") {
                    if (!isTestFile(file)) violations.push_back(where + "test support outside a test");
                    continue;
                }
                const auto other = kRanks.find(target);
                if (other == kRanks.end()) {
                    violations.push_back(where + "includes from unknown folder " + target);
                } else if (other->second > own->second) {
                    violations.push_back(where + folder + " includes upward from " + target);
                } else if (other->second == own->second && target != folder) {
                    violations.push_back(where + folder + " includes the command folder " + target);
                }
            } else if (folder != "platform" && !isTestFile(file) &&
                       std::regex_search(line, match, kSystemInclude) && isOsHeader(match[1])) {
                violations.push_back(where + "operating-system header <" + match[1].str() + ">");
            } else if (folder != "platform" && std::regex_search(line, kWin32Test)) {
                violations.push_back(where + "tests _WIN32 outside the platform layer");
            }
        }
    }
    return violations;
}
