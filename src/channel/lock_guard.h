// Holds the process-wide lock (channel/kxtl.h) for the guard's scope, released on every path out of it.
#pragma once

#include "channel/kxtl.h"

class KXTL_LockGuard {
  public:
    KXTL_LockGuard() { KXTL_Lock(); }
    ~KXTL_LockGuard() { KXTL_Unlock(); }
    KXTL_LockGuard(const KXTL_LockGuard&) = delete;
    KXTL_LockGuard& operator=(const KXTL_LockGuard&) = delete;
};
