// The console key poll on POSIX hosts: a terminal on standard input is switched to non-canonical mode for
// the moment of the poll, so that one key press is readable without waiting for a line end.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "platform/console_backend.h"
#include "platform/platform.h"

namespace platform {

long writeStandardOutput(const char* text, std::size_t length) {
    const std::size_t written = std::fwrite(text, 1, length, stdout);
    return written == length ? static_cast<long>(written) : -1;
}

void consoleIgnoreBrokenPipe() {
    signal(SIGPIPE, SIG_IGN);
}

bool consoleWaitForKey(std::uint32_t milliseconds) {
    const std::uint64_t end = monotonicMilliseconds() + milliseconds;
    termios saved{};
    const bool console = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (!console) {
        sleepMilliseconds(milliseconds);
        return false;
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        sleepMilliseconds(milliseconds);
        return false;
    }
    bool pressed = false;
    for (;;) {
        const std::uint64_t now = monotonicMilliseconds();
        if (now >= end) break;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, static_cast<int>(end - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 1 && (input.revents & POLLIN) != 0) {
            char key = 0;
            pressed = read(STDIN_FILENO, &key, 1) == 1;
            // A closed terminal stays readable: sleep out the time instead of spinning on it.
            if (!pressed) {
                const std::uint64_t later = monotonicMilliseconds();
                if (later < end) sleepMilliseconds(static_cast<std::uint32_t>(end - later));
            }
        } else if (ready != 0) {
            const std::uint64_t later = monotonicMilliseconds();
            if (later < end) sleepMilliseconds(static_cast<std::uint32_t>(end - later));
        }
        break;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return pressed;
}

}  // namespace platform
