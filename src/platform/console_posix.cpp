// The console key poll on POSIX hosts: a terminal on standard input is switched to non-canonical mode for
// the moment of the poll, so that one key press is readable without waiting for a line end.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "platform/platform.h"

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

}  // namespace platform
