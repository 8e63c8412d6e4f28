#include "monitor/event_listing.h"

#include <array>

#include "api/status_names.h"
#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "frontend/json_run.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "monitor/event_json.h"
#include "monitor/user_messages.h"

namespace {

// 1 when the listing ended because no event was left; 0 after the message when the driver refused a read.
int listingEnded(std::uint32_t status) {
    if (status == KX_STS_NO_USER_MESSAGE) return 1;
    printRequestFailure(status, "error reading events: %s (%u)\n", KX_StatusText(status),
                        static_cast<unsigned>(status));
    return 0;
}

// A JSON run: n > 0 adds the group's stored events from n to the run's document; n = 0 prints each new
// event as a document line of its own as it comes, since the listing never ends.
int getEventsJson(const ManageRequest& request) {
    const std::uint32_t group = request.group != nullptr ? request.group->number : 0u;
    std::uint32_t sequence = static_cast<std::uint32_t>(request.number);
    const bool follow = sequence == 0;
    KX_UserMessage message;
    std::uint32_t status = KX_STS_VALID_USER_MESSAGE;
    if (follow) {
        (void)KX_ApiReadUserMessage(request.group, &sequence, false, &message);
        while ((status = KX_ApiReadUserMessage(request.group, &sequence, true, &message)) ==
               KX_STS_VALID_USER_MESSAGE) {
            JsonWriter json;
            json.beginObject();
            json.key("schema").string(kEventSchema);
            json.key("group").number(group);
            json.key("event");
            writeEventJson(json, message, platform::localTimeNow());
            json.endObject();
            (void)printDocument(json.text() + "\n");
        }
        return listingEnded(status);
    }
    JsonWriter json;
    json.beginObject();
    json.key("group").number(group);
    json.key("events").beginArray();
    while ((status = KX_ApiReadUserMessage(request.group, &sequence, false, &message)) ==
           KX_STS_VALID_USER_MESSAGE)
        writeEventJson(json, message, platform::localTimeNow());
    json.endArray();
    json.endObject();
    if (listingEnded(status) == 0) return 0;
    addJsonGroup(kEventsSchema, json.text());
    return 1;
}

}  // namespace

int getEvents(const ManageRequest& request) {
    if (jsonRun()) return getEventsJson(request);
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
    // The listing ended because no event was left, or because the driver refused a read.
    return listingEnded(status);
}
