// The host's own log on POSIX hosts: syslog(3).
#include <syslog.h>

#include "platform/platform.h"

namespace platform {

void hostLogWrite(HostLogLevel level, const char* text) {
    static bool opened = false;
    if (!opened) {
        openlog("vezer", LOG_PID, LOG_DAEMON);
        opened = true;
    }
    syslog(level == HostLogLevel::kError ? LOG_ERR : LOG_NOTICE, "%s", text != nullptr ? text : "");
}

}  // namespace platform
