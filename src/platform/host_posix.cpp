// The host as the simulator describes it. The description is the file host.conf in the device folder
// ($RORUDO_DEVICE_DIR, default /run/rorudo), one key=value per line, '#' starting a comment:
//
//   system-directory=C:\Windows\System32   the system directory as Windows names it
//   system-folder=system32                 the folder, inside the device folder, holding its files
//   drive=C:fixed                          one line per drive letter that exists; types: fixed,
//                                          removable, remote, cdrom, ramdisk
//
// Windows paths below the system directory map to files below the system folder; other paths name no
// file. Without a description there is no system directory and no fixed drive.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/pe_version_resource.h"
#include "platform/platform.h"

namespace platform {

// Holds every match from fileSearchFirst, in sorted order. next is the index that fileSearchNext
// hands out next.
struct FileSearch {
    std::vector<FoundFile> matches;
    std::size_t next = 0;
};

// Only the version resource is kept, so the rest of the executable image is freed once
// versionInfoOpen returns.
struct VersionInfo {
    std::vector<unsigned char> block;
};

namespace {

// This is fgets's buffer size, so a longer line reaches applyLine in pieces.
constexpr std::size_t kMaxDescriptionLine = 1024;
// A file larger than this is not read, and its version information cannot be opened.
constexpr long kMaxVersionFileSize = 64L * 1024 * 1024;

struct HostDescription {
    std::string systemDirectory;
    std::string systemFolder;  // full POSIX path
    // Holds one upper-case letter per drive line whose type is fixed.
    std::string fixedLetters;
};

std::string deviceFolder() {
    const char* dir = std::getenv("RORUDO_DEVICE_DIR");
    // An empty variable counts as unset.
    return (dir != nullptr && *dir != '\0') ? dir : "/run/rorudo";
}

// Besides leading and trailing blanks, this also removes the newline that fgets keeps.
std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Receives a line that is already trimmed, so indented '#' lines count as comments. When a key
// repeats, the later line wins, except drive lines, which each add a letter. Lines without '=' and
// unknown keys are ignored.
void applyLine(const std::string& folder, const std::string& line, HostDescription* host) {
    const std::size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) return;
    const std::string key = trimmed(line.substr(0, equals));
    const std::string value = trimmed(line.substr(equals + 1));
    if (key == "system-directory") {
        host->systemDirectory = value;
    } else if (key == "system-folder") {
        host->systemFolder = folder + "/" + value;
    } else if (key == "drive" && value.size() > 2 && value[1] == ':' &&
               std::isalpha(static_cast<unsigned char>(value[0]))) {
        // For "drive=c:fixed" the value's tail after index 2 is "fixed", so 'C' is added. "C:"
        // alone fails the length check and is ignored.
        if (value.substr(2) == "fixed")
            host->fixedLetters.push_back(static_cast<char>(std::toupper(value[0])));
    }
}

// Reads host.conf afresh on every call, so an edit takes effect on the next query. Without the
// file, every field stays empty.
HostDescription loadHost() {
    HostDescription host;
    const std::string folder = deviceFolder();
    std::FILE* file = std::fopen((folder + "/host.conf").c_str(), "r");
    if (file == nullptr) return host;
    char line[kMaxDescriptionLine];
    while (std::fgets(line, sizeof line, file) != nullptr) applyLine(folder, trimmed(line), &host);
    std::fclose(file);
    return host;
}

bool equalsIgnoringCase(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Maps a Windows path below the system directory to its POSIX file. False for any other path.
bool hostFile(const HostDescription& host, const std::string& windowsPath, std::string* posixPath) {
    const std::string& root = host.systemDirectory;
    if (root.empty() || host.systemFolder.empty() || windowsPath.size() < root.size()) return false;
    if (!std::equal(root.begin(), root.end(), windowsPath.begin(), equalsIgnoringCase)) return false;
    std::string rest = windowsPath.substr(root.size());
    // Requiring a backslash after the root keeps "C:\Windows\System32x" from matching
    // "C:\Windows\System32". Example: "c:\windows\system32\drivers" becomes the system folder plus
    // "/drivers".
    if (!rest.empty() && rest[0] != '\\') return false;
    std::replace(rest.begin(), rest.end(), '\\', '/');
    if (rest.find("/../") != std::string::npos ||
        (rest.size() >= 3 && rest.compare(rest.size() - 3, 3, "/..") == 0)) {
        return false;  // stay inside the system folder
    }
    *posixPath = host.systemFolder + rest;
    return true;
}

// Windows wildcard match without regard to case: '*' any run, '?' any one character.
bool wildcardMatch(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern != '\0' && (*pattern == '?' || equalsIgnoringCase(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            // Only the most recent '*' is retried, and it absorbs one more character each time.
            // For "*.dll" against "a.b.dll", the '*' first takes "a", then "a.b", and then the
            // rest matches.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

// Nanoseconds are cut down to milliseconds, so 123456789 ns becomes 123.
FileTime utcTime(const struct timespec& when) {
    struct tm broken {};
    gmtime_r(&when.tv_sec, &broken);
    return FileTime{broken.tm_year + 1900,
                    broken.tm_mon + 1,
                    broken.tm_mday,
                    broken.tm_hour,
                    broken.tm_min,
                    broken.tm_sec,
                    static_cast<int>(when.tv_nsec / 1000000)};
}

bool describeFile(const std::string& path, const char* name, FoundFile* found) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return false;
    *found = FoundFile{};
    // A name longer than the field is cut to fit and stays terminated.
    std::snprintf(found->name, sizeof found->name, "%s", name);
    if (S_ISDIR(status.st_mode)) {
        found->attributes = 0x10;  // FILE_ATTRIBUTE_DIRECTORY
    } else {
        found->attributes = 0x20;  // FILE_ATTRIBUTE_ARCHIVE
    }
    // Only the owner's write bit is consulted, so a file that only its group or others can write
    // is still marked read-only.
    if ((status.st_mode & S_IWUSR) == 0) found->attributes |= 0x1;  // FILE_ATTRIBUTE_READONLY
    found->creation = utcTime(status.st_ctim);
    found->lastAccess = utcTime(status.st_atim);
    found->lastWrite = utcTime(status.st_mtim);
    found->size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

bool readWholeFile(const std::string& path, std::vector<unsigned char>* bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // A size beyond the limit, or a failed ftell, makes the whole read fail before anything is
    // allocated.
    ok = ok && size >= 0 && size <= kMaxVersionFileSize && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

}  // namespace

bool systemDirectory(char* buffer, std::size_t capacity) {
    if (capacity == 0) return false;
    buffer[0] = '\0';
    const HostDescription host = loadHost();
    // The text needs room for its terminator, so "C:\Windows\System32", at 19 characters, needs a
    // capacity of at least 20.
    if (host.systemDirectory.empty() || host.systemDirectory.size() >= capacity) return false;
    std::memcpy(buffer, host.systemDirectory.c_str(), host.systemDirectory.size() + 1);
    return true;
}

bool driveIsFixed(const char* root) {
    if (root == nullptr || root[0] == '\0' || root[1] != ':') return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    // Only the first two characters are checked, so "c:" and "C:\" give the same answer.
    return loadHost().fixedLetters.find(letter) != std::string::npos;
}

FileSearch* fileSearchFirst(const char* pattern, FoundFile* first) {
    const std::string windowsPattern = pattern;
    // The text before the last backslash is the directory, which must map through hostFile. The
    // text after it is the wildcard pattern.
    const std::size_t slash = windowsPattern.rfind('\\');
    if (slash == std::string::npos) return nullptr;
    std::string directory;
    if (!hostFile(loadHost(), windowsPattern.substr(0, slash), &directory)) return nullptr;
    const std::string namePattern = windowsPattern.substr(slash + 1);

    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return nullptr;
    std::vector<std::string> names;
    while (const struct dirent* entry = readdir(listing)) {
        if (wildcardMatch(namePattern.c_str(), entry->d_name)) names.emplace_back(entry->d_name);
    }
    closedir(listing);
    // Sorting is by bytes, so on a case-sensitive host "B.dll" comes before "a.dll".
    std::sort(names.begin(), names.end());

    auto* search = new FileSearch;
    for (const std::string& name : names) {
        FoundFile found;
        // A name that stat cannot describe, such as one removed since readdir listed it, is left
        // out.
        if (describeFile(directory + "/" + name, name.c_str(), &found)) search->matches.push_back(found);
    }
    // With no match there is no search to close. Only in that case is nullptr returned after the
    // listing succeeded, and first is left untouched.
    if (!fileSearchNext(search, first)) {
        delete search;
        return nullptr;
    }
    return search;
}

bool fileSearchNext(FileSearch* search, FoundFile* next) {
    if (search == nullptr || search->next >= search->matches.size()) return false;
    *next = search->matches[search->next++];
    return true;
}

void fileSearchClose(FileSearch* search) {
    delete search;
}

// Only paths below the system directory can be opened, and only when the image contains a version
// resource.
VersionInfo* versionInfoOpen(const char* path) {
    std::string file;
    std::vector<unsigned char> image;
    if (!hostFile(loadHost(), path, &file) || !readWholeFile(file, &image)) return nullptr;
    std::size_t offset = 0;
    std::size_t size = 0;
    if (!pe::findVersionResource(image.data(), image.size(), &offset, &size)) return nullptr;
    auto* info = new VersionInfo;
    info->block.assign(image.begin() + static_cast<std::ptrdiff_t>(offset),
                       image.begin() + static_cast<std::ptrdiff_t>(offset + size));
    return info;
}

bool versionInfoTranslation(const VersionInfo* info, std::uint32_t* languageCodePage) {
    return info != nullptr &&
           pe::versionTranslation(info->block.data(), info->block.size(), languageCodePage);
}

bool versionInfoString(const VersionInfo* info, const char* subBlock, char* buffer, std::size_t capacity) {
    std::string text;
    if (info == nullptr || capacity == 0 ||
        !pe::versionString(info->block.data(), info->block.size(), subBlock, &text)) {
        return false;
    }
    // Text longer than the buffer is cut to capacity - 1 characters, and the call still succeeds.
    std::snprintf(buffer, capacity, "%s", text.c_str());
    return true;
}

void versionInfoClose(VersionInfo* info) {
    delete info;
}

// The call has no effect on POSIX hosts.
void fileSystemRedirection(bool) {}

}  // namespace platform
