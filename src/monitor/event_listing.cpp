#include "monitor/event_listing.h"

#include <array>

#include "api/status_names.h"
#include "channel/kx_status.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "monitor/user_messages.h"

int getEvents(const ManageRequest& request) {
    static std::array<wchar_t, kEventLineCapacity> line{};
    static std::array<char, kEventLineUtf8Capacity> text{};
    const auto language = static_cast<std::uint32_t>(request.language);
    std::uint32_t sequence = static_cast<std::uint32_t>(request.number);
    const bool follow = sequence == 0;
    // The first read only moves sequence to the newest message; its line and status are not shown.
    if (follow) (void)KX_ApiGetUserMessage(request.group, line, &sequence, false, language);
    std::uint32_t status = KX_STS_VALID_USER_MESSAGE;
    while ((status = KX_ApiGetUserMessage(request.group, line, &sequence, follow, language)) ==
           KX_STS_VALID_USER_MESSAGE) {
        wideToUtf8(line.data(), text);
        print("EV: %s", text.data());
    }
    if (status == KX_STS_NO_USER_MESSAGE) return 1;
    // The listing ended because the driver refused a read, not because no event was left.
    printRequestFailure(status, "error reading events: %s (%u)\n", KX_StatusText(status),
                        static_cast<unsigned>(status));
    return 0;
}
