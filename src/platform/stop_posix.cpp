// Stop requests on POSIX hosts: SIGINT, SIGTERM and SIGHUP set a flag and write one byte to a pipe, so
// that a poll() that waits for a key or for time to pass wakes at once. The byte is never read back: a
// stop stays requested, and every later wait returns at once too.
#include "platform/stop_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/platform.h"

namespace platform {
namespace {

volatile sig_atomic_t gStopRequested = 0;
int gWakePipe[2] = {-1, -1};

void onStopSignal(int) {
    const int savedErrno = errno;
    gStopRequested = 1;
    const char byte = 1;
    if (gWakePipe[1] >= 0) (void)!write(gWakePipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

void catchStopRequests() {
    if (gWakePipe[0] >= 0) return;
    if (pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    // Interrupted system calls resume: a request is noted between steps, never in the middle of one.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

bool stopRequested() {
    return gStopRequested != 0;
}

int stopWakeDescriptor() {
    return gWakePipe[0];
}

}  // namespace platform
