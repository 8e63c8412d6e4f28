// The process-wide lock on POSIX hosts: a recursive mutex, created on first use and never destroyed, so
// that it stays usable while static objects are torn down at exit.
#include <mutex>

#include "platform/platform.h"

namespace platform {
namespace {

std::recursive_mutex& processLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

}  // namespace

void processLockEnter() {
    processLock().lock();
}

void processLockLeave() {
    processLock().unlock();
}

}  // namespace platform
