// The console waits on POSIX hosts: a terminal on standard input is switched to non-canonical mode for the
// time of a wait, so that one key press is readable without waiting for a line end. Every wait watches the
// stop request pipe too, so that an interrupt or termination request ends it at once.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "platform/console_backend.h"
#include "platform/platform.h"
#include "platform/stop_requests_posix.h"

namespace platform {
namespace {

// Input taken in one wait before the rest of it is slept: a file reaches its end at once, while input that
// never ends (yes | vezer ...) costs little.
constexpr long kInputPerWait = 1 << 20;

// Terminal input one key at a time and unechoed, for as long as the object lives.
class KeyMode {
  public:
    KeyMode() {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    ~KeyMode() {
        if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
    KeyMode(const KeyMode&) = delete;
    KeyMode& operator=(const KeyMode&) = delete;
    bool terminal() const { return active_; }

  private:
    termios saved_{};
    bool active_ = false;
};

// Reads and drops what woke a wait: stopRequested, not the pipe, tells whether a request is noted.
void drainWake(int descriptor) {
    char bytes[64];
    while (read(descriptor, bytes, sizeof bytes) > 0) {
    }
}

// Milliseconds left until end, for poll(); 0 once it has passed.
int millisecondsUntil(std::uint64_t end) {
    const std::uint64_t now = monotonicMilliseconds();
    return now >= end ? 0 : static_cast<int>(end - now);
}

}  // namespace

long writeStandardOutput(const char* text, std::size_t length) {
    const std::size_t written = std::fwrite(text, 1, length, stdout);
    return written == length ? static_cast<long>(written) : -1;
}

void consoleIgnoreBrokenPipe() {
    signal(SIGPIPE, SIG_IGN);
}

bool consoleWaitForKey(std::uint32_t milliseconds) {
    const std::uint64_t end = monotonicMilliseconds() + milliseconds;
    const KeyMode keys;
    const int wake = stopWakeDescriptor();
    // Input other than a terminal has no key presses: only the time and a stop request end the wait.
    bool watchKeys = keys.terminal();
    for (;;) {
        if (stopRequested()) return false;
        const int left = millisecondsUntil(end);
        if (left == 0) return false;
        pollfd watched[2] = {{watchKeys ? STDIN_FILENO : -1, POLLIN, 0}, {wake, POLLIN, 0}};  // -1: skipped
        const int ready = poll(watched, 2, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            sleepMilliseconds(static_cast<std::uint32_t>(millisecondsUntil(end)));
            return false;
        }
        if (ready == 0) return false;
        if (watched[1].revents != 0) drainWake(wake);
        if (watched[0].revents == 0) continue;
        char key = 0;
        const ssize_t got = read(STDIN_FILENO, &key, 1);
        if (got == 1) return true;
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A closed terminal (end of input) stays readable: wait out the time instead of spinning on it.
        watchKeys = false;
    }
}

UserWaitEnd consoleWaitForUser(std::uint32_t milliseconds) {
    const std::uint64_t end = monotonicMilliseconds() + milliseconds;
    const int wake = stopWakeDescriptor();
    const KeyMode keys;
    long taken = 0;
    for (;;) {
        if (stopRequested()) return UserWaitEnd::kStopRequested;
        const int left = millisecondsUntil(end);
        if (left == 0) return UserWaitEnd::kTimedOut;
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};  // a descriptor of -1 is skipped
        const int ready = poll(watched, 2, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return UserWaitEnd::kInputEnded;
        if (ready == 0) return UserWaitEnd::kTimedOut;
        if (watched[1].revents != 0) drainWake(wake);
        if (watched[0].revents == 0) continue;
        if ((watched[0].revents & POLLNVAL) != 0) return UserWaitEnd::kInputEnded;
        char bytes[4096];
        const ssize_t got = read(STDIN_FILENO, bytes, keys.terminal() ? 1 : sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A hung-up terminal reads as an end too: nobody is left to press a key.
        if (got <= 0) return UserWaitEnd::kInputEnded;
        if (keys.terminal()) return UserWaitEnd::kKeyPressed;
        taken += got;
        if (taken < kInputPerWait) continue;
        const int rest = millisecondsUntil(end);
        if (rest > 0) {
            pollfd wakeOnly{wake, POLLIN, 0};
            (void)poll(&wakeOnly, 1, rest);
        }
    }
}

}  // namespace platform
