// Stop requests on POSIX hosts. While they are caught, SIGINT, SIGTERM and SIGHUP only note themselves and
// wake the waits through a pipe; releasing the catch raises a noted signal again with its former
// disposition, so that the process ends as the signal would have ended it.
#include "platform/stop_requests_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

volatile sig_atomic_t notedSignal = 0;  // the first request's signal; 0 while none is noted
volatile sig_atomic_t wakeWriter = -1;

struct Catch {
    bool active = false;
    int wake[2] = {-1, -1};  // made by the first catch and kept: every later catch uses it again
    struct sigaction previous[kStopSignalCount];
    bool replaced[kStopSignalCount] = {};
};

Catch& stopCatch() {
    static Catch instance;
    return instance;
}

void onStopSignal(int signal) {
    if (notedSignal != 0 && signal != SIGHUP) {
        // A second request does not wait for the first to be handled.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        return;
    }
    if (notedSignal == 0) notedSignal = signal;
    const int saved = errno;
    if (wakeWriter >= 0) (void)!write(wakeWriter, "s", 1);
    errno = saved;
}

void drain(int descriptor) {
    char bytes[64];
    while (descriptor >= 0 && read(descriptor, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

int stopWakeDescriptor() {
    return stopCatch().wake[0];
}

void catchStopRequests() {
    Catch& c = stopCatch();
    if (c.active) return;
    c.active = true;
    if (c.wake[0] < 0 && pipe(c.wake) == 0) {
        for (int descriptor : c.wake) {
            fcntl(descriptor, F_SETFD, FD_CLOEXEC);
            fcntl(descriptor, F_SETFL, O_NONBLOCK);
        }
        wakeWriter = c.wake[1];
    }
    drain(c.wake[0]);
    notedSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;  // the driver's transfers and a mail on its way go on; only waits wake
    sigemptyset(&action.sa_mask);
    for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < kStopSignalCount; ++i) {
        c.replaced[i] = false;
        if (sigaction(kStopSignals[i], nullptr, &c.previous[i]) != 0) continue;
        if (c.previous[i].sa_handler == SIG_IGN) continue;  // started to ignore it (nohup, a background job)
        c.replaced[i] = sigaction(kStopSignals[i], &action, nullptr) == 0;
    }
}

bool stopRequested() {
    return notedSignal != 0;
}

void releaseStopRequests() {
    Catch& c = stopCatch();
    if (!c.active) return;
    for (int i = 0; i < kStopSignalCount; ++i)
        if (c.replaced[i]) sigaction(kStopSignals[i], &c.previous[i], nullptr);
    c.active = false;
    drain(c.wake[0]);
    const int noted = notedSignal;
    notedSignal = 0;
    if (noted != 0) raise(noted);
}

}  // namespace platform
