#include "include_layers.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

namespace {

// Rank of each folder of src/; a file may include headers of its own rank or below. The four command
// folders share a rank but may include only themselves.
const std::map<std::string, int> kRanks = {
    {"shared", -1},  {"platform", 0}, {"channel", 1},     {"config", 2}, {"api", 3},
    {"frontend", 4}, {"arrays", 5},   {"monitor", 5},     {"maintenance", 5},
    {"manage", 5},   {"cli", 6},
};

// Rank of each folder of sim/, lowest first; a file may include headers of its own folder or of a lower
// rank. The fuzz targets and the benchmark sit on top and do not include each other.
const std::map<std::string, int> kSimRanks = {
    {"bytes", 0},  {"model", 1}, {"oshost", 2}, {"wire", 3}, {"control", 4},
    {"server", 5}, {"fuse", 6},  {"app", 7},    {"fuzz", 8}, {"bench", 8},
};

// The one header of src/ that sim/ includes.
const std::string kSharedFrameHeader = "shared/device_frame.h";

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

// One line of a source file in a ranked folder, with its place written "file:line: ".
struct SourceLine {
    std::filesystem::path file;
    std::string folder;
    int rank = 0;
    std::string where;
    std::string text;
};

// Calls onLine for every line of every .h and .cpp file under root whose first folder has a rank, in
// path order.
void forEachRankedLine(const std::filesystem::path& root, const std::map<std::string, int>& ranks,
                       const std::function<void(const SourceLine&)>& onLine) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::filesystem::path relative = std::filesystem::relative(file, root);
        const auto own = ranks.find(relative.begin()->string());
        if (own == ranks.end()) continue;  // files directly under the root and unknown folders: no layer
        std::ifstream in(file);
        SourceLine line{file, own->first, own->second, "", ""};
        for (int number = 1; std::getline(in, line.text); ++number) {
            line.where = relative.generic_string() + ":" + std::to_string(number) + ": ";
            onLine(line);
        }
    }
}

// A project include "folder/...": the whole header, then its first folder.
const std::regex kProjectInclude(R"re(^\s*#\s*include\s+"(([a-z_]+)/[^"]+)")re");

}  // namespace

std::vector<std::string> includeLayerViolations(const std::filesystem::path& srcRoot) {
    static const std::regex kSystemInclude(R"(^\s*#\s*include\s+<([^>]+)>)");
    static const std::regex kWin32Test(R"(^\s*#\s*(if|ifdef|ifndef|elif).*\b_WIN32\b)");
    std::vector<std::string> violations;
    forEachRankedLine(srcRoot, kRanks, [&](const SourceLine& line) {
        const std::string& folder = line.folder;
        std::smatch match;
        if (std::regex_search(line.text, match, kProjectInclude)) {
            const std::string target = match[2];
            if (target == "support") {
                if (!isTestFile(line.file)) violations.push_back(line.where + "test support outside a test");
                return;
            }
            const auto other = kRanks.find(target);
            if (other == kRanks.end()) {
                violations.push_back(line.where + "includes from unknown folder " + target);
            } else if (other->second > line.rank) {
                violations.push_back(line.where + folder + " includes upward from " + target);
            } else if (other->second == line.rank && target != folder) {
                violations.push_back(line.where + folder + " includes the command folder " + target);
            }
        } else if (folder != "platform" && !isTestFile(line.file) &&
                   std::regex_search(line.text, match, kSystemInclude) && isOsHeader(match[1])) {
            violations.push_back(line.where + "operating-system header <" + match[1].str() + ">");
        } else if (folder != "platform" && std::regex_search(line.text, kWin32Test)) {
            violations.push_back(line.where + "tests _WIN32 outside the platform layer");
        }
    });
    return violations;
}

std::vector<std::string> simIncludeLayerViolations(const std::filesystem::path& simRoot) {
    std::vector<std::string> violations;
    forEachRankedLine(simRoot, kSimRanks, [&](const SourceLine& line) {
        std::smatch match;
        if (!std::regex_search(line.text, match, kProjectInclude)) return;
        const std::string header = match[1];
        const std::string target = match[2];
        if (target == "support") {
            if (!isTestFile(line.file)) violations.push_back(line.where + "test support outside a test");
        } else if (const auto other = kSimRanks.find(target); other != kSimRanks.end()) {
            if (other->second > line.rank) {
                violations.push_back(line.where + line.folder + " includes upward from " + target);
            } else if (other->second == line.rank && target != line.folder) {
                violations.push_back(line.where + line.folder + " includes the folder beside it, " + target);
            }
        } else if (kRanks.count(target) != 0) {
            if (header != kSharedFrameHeader)
                violations.push_back(line.where + line.folder + " includes src/" + header +
                                     ", not the shared frame header");
        } else {
            violations.push_back(line.where + "includes from unknown folder " + target);
        }
    });
    return violations;
}
