// The process-wide lock every driver request and the allocation table go through.
#include "channel/kxtl.h"
#include "platform/platform.h"

void KXTL_Lock() {
    platform::processLockEnter();
}

void KXTL_Unlock() {
    platform::processLockLeave();
}
