// Stop requests and the wait for the user on POSIX hosts. While stop requests are held, SIGINT, SIGTERM
// and SIGHUP only record themselves and wake the wait through a pipe; releasing the hold raises a held
// signal again with its former disposition, so the process ends as the signal would have ended it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];
// Input taken in one wait before the rest of it is slept: a file reaches its end at once, while input that
// never ends (yes | vezer ...) costs little.
constexpr long kInputPerWait = 1 << 20;

volatile sig_atomic_t heldSignal = 0;
volatile sig_atomic_t wakeWriter = -1;

struct Hold {
    bool active = false;
    int wake[2] = {-1, -1};
    struct sigaction previous[kStopSignalCount];
    bool replaced[kStopSignalCount] = {};
};

Hold& hold() {
    static Hold instance;
    return instance;
}

void onStopSignal(int signal) {
    if (heldSignal != 0) {
        // A second request does not wait for the first to be handled.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        return;
    }
    heldSignal = signal;
    const int saved = errno;
    if (wakeWriter >= 0) (void)!write(wakeWriter, "s", 1);
    errno = saved;
}

void drain(int descriptor) {
    char bytes[64];
    while (read(descriptor, bytes, sizeof bytes) > 0) {
    }
}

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

}  // namespace

void holdStopRequests() {
    Hold& h = hold();
    if (h.active) return;
    h.active = true;
    heldSignal = 0;
    if (pipe(h.wake) == 0) {
        for (int descriptor : h.wake) {
            fcntl(descriptor, F_SETFD, FD_CLOEXEC);
            fcntl(descriptor, F_SETFL, O_NONBLOCK);
        }
        wakeWriter = h.wake[1];
    } else {
        h.wake[0] = h.wake[1] = -1;
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;  // the driver's transfers go on; only the wait below is woken
    sigemptyset(&action.sa_mask);
    for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < kStopSignalCount; ++i) {
        h.replaced[i] = false;
        if (sigaction(kStopSignals[i], nullptr, &h.previous[i]) != 0) continue;
        if (h.previous[i].sa_handler == SIG_IGN) continue;  // started to ignore it (nohup, a background job)
        h.replaced[i] = sigaction(kStopSignals[i], &action, nullptr) == 0;
    }
}

bool stopRequestHeld() {
    return heldSignal != 0;
}

void releaseStopRequests() {
    Hold& h = hold();
    if (!h.active) return;
    for (int i = 0; i < kStopSignalCount; ++i)
        if (h.replaced[i]) sigaction(kStopSignals[i], &h.previous[i], nullptr);
    wakeWriter = -1;
    for (int& descriptor : h.wake) {
        if (descriptor >= 0) close(descriptor);
        descriptor = -1;
    }
    h.active = false;
    const int held = heldSignal;
    heldSignal = 0;
    if (held != 0) raise(held);
}

UserWaitEnd consoleWaitForUser(std::uint32_t milliseconds) {
    const std::uint64_t end = monotonicMilliseconds() + milliseconds;
    const int wake = hold().wake[0];
    const KeyMode keys;
    long taken = 0;
    for (;;) {
        if (heldSignal != 0) return UserWaitEnd::kStopRequested;
        const std::uint64_t now = monotonicMilliseconds();
        if (now >= end) return UserWaitEnd::kTimedOut;
        const int left = static_cast<int>(end - now);
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};  // a descriptor of -1 is skipped
        const int ready = poll(watched, 2, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return UserWaitEnd::kInputEnded;
        if (ready == 0) return UserWaitEnd::kTimedOut;
        if (watched[1].revents != 0) drain(wake);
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
        const std::uint64_t later = monotonicMilliseconds();
        if (later < end) {
            pollfd wakeOnly{wake, POLLIN, 0};
            (void)poll(&wakeOnly, 1, static_cast<int>(end - later));
        }
    }
}

}  // namespace platform
