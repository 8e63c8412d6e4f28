#include "monitor/event_listing.h"

#include <array>

#include "channel/kx_status.h"
#include "frontend/output.h"
#include "monitor/user_messages.h"

int getEvents(const ManageRequest& request) {
    static std::array<wchar_t, kEventLineCapacity> line{};
    static std::array<char, kEventLineUtf8Capacity> text{};
    const auto language = static_cast<std::uint32_t>(request.language);
    std::uint32_t sequence = static_cast<std::uint32_t>(request.number);
    const bool follow = sequence == 0;
    // The first read only moves sequence to the newest message; its line and status are not shown.
    if (follow) (void)KX_ApiGetUserMessage(request.group, line, &sequence, false, language);
    while (KX_ApiGetUserMessage(request.group, line, &sequence, follow, language) ==
           KX_STS_VALID_USER_MESSAGE) {
        wideToUtf8(line.data(), text);
        print("EV: %s", text.data());
    }
    return 1;
}
