// The console key poll on POSIX hosts: a terminal on standard input is switched to non-canonical mode for
// the moment of the poll, so that one key press is readable without waiting for a line end.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

#include "platform/platform.h"
#include "platform/stop_posix.h"

namespace platform {

void consoleIgnoreBrokenPipe() {
    signal(SIGPIPE, SIG_IGN);
}

bool consoleKeyPressed() {
    if (!isatty(STDIN_FILENO)) return false;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;

    bool pressed = false;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0) {
        char key = 0;
        pressed = read(STDIN_FILENO, &key, 1) == 1;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return pressed;
}

namespace {

// Waits until the stop pipe turns readable or the time has passed.
void waitForStopUntil(std::uint64_t end) {
    const int wake = stopWakeDescriptor();
    for (;;) {
        const std::uint64_t now = monotonicMilliseconds();
        if (now >= end || stopRequested()) return;
        if (wake < 0) {
            sleepMilliseconds(static_cast<std::uint32_t>(end - now));
            return;
        }
        pollfd stop{wake, POLLIN, 0};
        if (poll(&stop, 1, static_cast<int>(end - now)) != 0 && errno != EINTR) return;
    }
}

}  // namespace

bool consoleWaitForKey(std::uint32_t milliseconds) {
    const std::uint64_t end = monotonicMilliseconds() + milliseconds;
    termios saved{};
    const bool console = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (!console || tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        waitForStopUntil(end);
        return false;
    }
    bool pressed = false;
    for (;;) {
        const std::uint64_t now = monotonicMilliseconds();
        if (now >= end || stopRequested()) break;
        pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {stopWakeDescriptor(), POLLIN, 0}};
        const int ready = poll(waits, waits[1].fd >= 0 ? 2 : 1, static_cast<int>(end - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0 && (waits[0].revents & POLLIN) != 0) {
            char key = 0;
            pressed = read(STDIN_FILENO, &key, 1) == 1;
            // A closed terminal (end of input) stays readable: wait out the time instead of spinning on it.
            if (!pressed) waitForStopUntil(end);
        } else if (ready < 0 || (ready > 0 && (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)) {
            waitForStopUntil(end);
        }
        break;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return pressed;
}

}  // namespace platform
