/*
 * Spawns a program with posix_spawn, with its three standard streams on pipes, and pumps all of
 * them in one poll loop until both outputs close or the deadline passes, then reaps the child. The
 * child's environment is the test's own, merged with the caller's extra variables. TempDir makes a
 * unique directory with mkdtemp and removes it recursively when destroyed. readFile and writeFile
 * move whole files as raw bytes.
 */
#include "support/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testsupport {
namespace {

// Builds NAME=value strings from environ, with extra overriding entries of the same name. The
// std::map keeps one entry per name and orders them by name; environment entries without '=' are
// dropped.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> all;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text(*entry);
        auto equals = text.find('=');
        if (equals != std::string::npos) all[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : extra) all[name] = value;
    std::vector<std::string> merged;
    for (const auto& [name, value] : all) merged.push_back(name + "=" + value);
    return merged;
}

// The pointers point into words and end with nullptr, so words must outlive the result and must
// not be resized while it is in use.
std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> result;
    for (auto& word : words) result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

ProcessResult runProcess(const ProcessOptions& options) {
    ProcessResult result;
    int inPipe[2], outPipe[2], errPipe[2];
    // A failed pipe returns at once, with exitStatus left at -1 and both outputs empty.
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the input pipe's read end becomes fd 0 and the output pipes' write ends become
    // 1 and 2. All six original descriptors are then closed, so a child that kept inPipe[1] would
    // never see end of file on its input.
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

    std::vector<std::string> argWords = options.argv;
    std::vector<std::string> envWords = mergedEnvironment(options.extraEnv);
    auto argv = pointers(argWords);
    auto envp = pointers(envWords);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be a path; at() throws when argv is empty.
    int spawned = posix_spawn(&pid, argWords.at(0).c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends, so its reads see end of file once the child's copies are
    // gone.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        result.standardError = std::string("spawn failed: ") + std::strerror(spawned);
        return result;
    }

    // Feed standard input and drain both outputs together, so that no pipe fills up and blocks.
    signal(SIGPIPE, SIG_IGN);
    // written counts how many bytes of standardInput the pipe has accepted so far.
    std::size_t written = 0;
    int inFd = inPipe[1];
    // Empty input closes the pipe at once, so the child reads end of file immediately. Otherwise
    // the write end is made non-blocking, so a large write cannot stall the loop while the child
    // is not reading.
    if (options.standardInput.empty()) {
        close(inFd);
        inFd = -1;
    } else {
        fcntl(inFd, F_SETFL, O_NONBLOCK);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int outFd = outPipe[0], errFd = errPipe[0];
    // The loop ends only when both outputs have closed; input still unwritten at that point is
    // dropped below.
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[3];
        int count = 0;
        if (outFd >= 0) fds[count++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[count++] = {errFd, POLLIN, 0};
        if (inFd >= 0) fds[count++] = {inFd, POLLOUT, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Past the deadline the child gets SIGKILL. Output read so far stays in the result, and
        // timedOut keeps exitStatus at -1.
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        int ready = poll(fds, count, static_cast<int>(left.count()));
        // A signal interrupting poll only repeats the round; any other poll failure leaves the
        // loop with the output read so far.
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            // Writes as much of the remaining input as the pipe takes. A write error, such as
            // EPIPE after the child closed its input (returned as an error because SIGPIPE is
            // ignored), or the last byte closes the pipe.
            if (fds[i].fd == inFd) {
                ssize_t n = write(inFd, options.standardInput.data() + written, options.standardInput.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                if (n < 0 || written == options.standardInput.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            // The descriptor is compared before it is reset below, so sink names the right stream.
            std::string& sink = fds[i].fd == outFd ? result.standardOutput : result.standardError;
            if (n > 0) {
                sink.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                (fds[i].fd == outFd ? outFd : errFd) = -1;
            }
        }
    }
    // Closes whatever is still open, such as all three pipes after a time-out.
    for (int fd : {inFd, outFd, errFd})
        if (fd >= 0) close(fd);
    int status = 0;
    // Reaps the child, retrying on EINTR, so it does not remain as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A time-out or a death by signal leaves exitStatus at -1.
    if (!result.timedOut && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so pattern ends up holding the created
    // directory's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "vezer-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload does not throw, so a directory that cannot be removed is silently
    // left behind.
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened gives an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& contents) {
    // Creates or truncates the file; a failure to open or write is not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

}  // namespace testsupport
