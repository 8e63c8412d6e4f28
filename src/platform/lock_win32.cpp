// The process-wide lock on Windows: one critical section (re-entrant for its owner), initialised on first
// use and never deleted, so that it stays usable while static objects are torn down at exit.
#include <windows.h>

#include "platform/platform.h"

namespace platform {
namespace {

// Trivially destructible on purpose: the section is never deleted.
struct ProcessLock {
    CRITICAL_SECTION section;
    ProcessLock() { InitializeCriticalSection(&section); }
};

CRITICAL_SECTION* processLock() {
    static ProcessLock lock;  // initialised once, thread-safely, on first use
    return &lock.section;
}

}  // namespace

void processLockEnter() {
    EnterCriticalSection(processLock());
}

void processLockLeave() {
    LeaveCriticalSection(processLock());
}

}  // namespace platform
