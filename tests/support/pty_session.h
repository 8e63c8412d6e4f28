// A program run on a pseudo-terminal, for the commands that end on a key press (follow mode): its
// standard input is the terminal (or, with Input::kAtEnd, an input already at its end, as a service
// has), its output goes to a file the test reads while it runs. Every wait is bounded; the destructor
// kills a program that is still running.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/process_runner.h"

namespace testsupport {

class PtySession {
  public:
    enum class Input { kTerminal, kAtEnd };

    PtySession(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               Input input = Input::kTerminal)
        : outputPath_(dir_.file("output.txt")) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const std::string slaveName = ptsname(master_);
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            const int slave = open(input == Input::kTerminal ? slaveName.c_str() : "/dev/null", O_RDWR);
            const int out = open(outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (slave < 0 || out < 0) _exit(127);
            dup2(slave, STDIN_FILENO);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            // The stop signals as a shell leaves them for a command it starts, whatever the test runner had.
            for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(number, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> words;
            for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
            words.push_back(nullptr);
            execv(words[0], words.data());
            _exit(127);
        }
    }
    ~PtySession() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    bool started() const { return pid_ > 0; }
    std::string output() const { return readFile(outputPath_); }

    // Waits until the output holds text count times; false after timeoutMs.
    bool waitFor(const std::string& text, int timeoutMs, int count = 1) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const std::string out = output();
            int found = 0;
            for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
                ++found;
            if (found >= count) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void pressKey() { (void)!write(master_, "q", 1); }
    // Types text on the terminal, as a user answering a question would ("YES\n").
    void type(const std::string& text) { (void)!write(master_, text.data(), text.size()); }

    // Sends the signal (SIGTERM, SIGINT ...) to the program.
    void sendSignal(int number) {
        if (pid_ > 0 && !exited_) kill(pid_, number);
    }

    // The exit status, or -1 when the program did not end within timeoutMs (it is then killed by the
    // destructor) or was ended by a signal (endSignal names it).
    int waitExit(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The signal that ended the program, once waitExit saw it end; 0 when it exited.
    int endSignal() const { return endSignal_; }

  private:
    TempDir dir_;
    std::string outputPath_;
    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    int endSignal_ = 0;
};

}  // namespace testsupport
