// Starting a program without a shell or a path search, and the computer's identity, on POSIX hosts.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/computer_name.h"
#include "platform/path_folder.h"
#include "platform/platform.h"

extern char** environ;

namespace platform {
namespace {

// A started program is never waited for; letting the system reap it keeps no zombies behind.
void reapChildrenAutomatically() {
    static bool done = false;
    if (done) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    action.sa_flags = SA_NOCLDWAIT;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, nullptr);
    done = true;
}

}  // namespace

bool pathIsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

bool startProgram(const char* path, const char* const* arguments, std::size_t count,
                  const EnvironmentEntry* environment, std::size_t environmentCount) {
    if (!pathIsAbsolute(path) || arguments == nullptr || count == 0) return false;
    reapChildrenAutomatically();
    std::vector<char*> vector;
    vector.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i) vector.push_back(const_cast<char*>(arguments[i]));
    vector.push_back(nullptr);

    // This process's environment less the variables that are given anew, then the given ones.
    std::vector<std::string> added;
    for (std::size_t i = 0; i < environmentCount; ++i)
        added.push_back(std::string(environment[i].name) + "=" + environment[i].value);
    std::vector<char*> variables;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        bool replaced = false;
        for (std::size_t i = 0; i < environmentCount && !replaced; ++i) {
            const std::size_t length = std::strlen(environment[i].name);
            replaced = std::strncmp(*entry, environment[i].name, length) == 0 && (*entry)[length] == '=';
        }
        if (!replaced) variables.push_back(*entry);
    }
    for (std::string& entry : added) variables.push_back(entry.data());
    variables.push_back(nullptr);

    pid_t child = 0;
    // posix_spawn, not posix_spawnp: the path is used as given, the command path is never searched.
    return posix_spawn(&child, path, nullptr, nullptr, vector.data(), variables.data()) == 0;
}

bool executableDirectory(char* buffer, std::size_t capacity) {
    if (capacity == 0) return false;
    buffer[0] = '\0';
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    return copyFolderOfPath(path, '/', buffer, capacity);
}

bool computerName(char* buffer, std::size_t capacity) {
    if (capacity == 0) return false;
    buffer[0] = '\0';
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return false;
    return copyComputerNameOfHost(host, buffer, capacity);
}

}  // namespace platform
