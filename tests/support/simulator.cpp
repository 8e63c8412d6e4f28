#include "support/simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

constexpr int kReadyTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 5000;

// Reads the child's output until a line "ready" arrives, the pipe closes or the time runs out.
bool waitForReadyLine(int fd, std::string* seen) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    while (true) {
        if (seen->find("ready\n") != std::string::npos) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, POLLIN, 0};
        int polled = poll(&entry, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        char buffer[256];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        seen->append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

Simulator::Simulator(const SimulatorOptions& options) : options_(options), dir_(std::make_unique<TempDir>()) {
    std::vector<std::string> words = {options_.simBinary, "serve", "--dir", dir_->path()};
    if (!options_.scenarioFile.empty()) words.insert(words.end(), {"--scenario", options_.scenarioFile});
    if (!options_.stateFile.empty()) words.insert(words.end(), {"--state", options_.stateFile});
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int outPipe[2];
    if (pipe(outPipe) != 0) {
        startError_ = "pipe failed";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, outPipe[1]);
    int spawned = posix_spawn(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    stdoutFd_ = outPipe[0];
    if (spawned != 0) {
        pid_ = -1;
        startError_ = std::string("spawn failed: ") + std::strerror(spawned);
        return;
    }
    std::string seen;
    ready_ = waitForReadyLine(stdoutFd_, &seen);
    if (!ready_) startError_ = "no ready line from rorudo-sim; it printed: " + seen;
}

Simulator::~Simulator() { stop(); }

int Simulator::stop() {
    int exitStatus = -1;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopTimeoutMs);
        while (true) {
            pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) break;
            if (done < 0 && errno != EINTR) break;
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (status != -1 && WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
        pid_ = -1;
    }
    if (stdoutFd_ >= 0) {
        close(stdoutFd_);
        stdoutFd_ = -1;
    }
    ready_ = false;
    return exitStatus;
}

ProcessResult Simulator::ctl(const std::vector<std::string>& args) const {
    ProcessOptions run;
    run.argv = {options_.simBinary, "ctl", "--dir", dir_->path()};
    run.argv.insert(run.argv.end(), args.begin(), args.end());
    run.timeoutSeconds = 30;
    return runProcess(run);
}

ProcessResult Simulator::runVezer(const std::vector<std::string>& args, const std::string& standardInput,
                                  int timeoutSeconds) const {
    ProcessOptions run;
    run.argv = {options_.vezerBinary};
    run.argv.insert(run.argv.end(), args.begin(), args.end());
    run.extraEnv["RORUDO_DEVICE_DIR"] = dir_->path();
    run.standardInput = standardInput;
    run.timeoutSeconds = timeoutSeconds;
    return runProcess(run);
}

}  // namespace testsupport
