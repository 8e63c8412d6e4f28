// The route grammar: //host/CoreG/RouteR/DeviceD names a driver device. A non-zero device number names the
// route device \\.\DeviceR_D; otherwise group G (from 1) names its configuration device \\.\KXConfig<G-1>.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "channel/kxtl.h"

namespace {

constexpr std::string_view kRouteSeparators = "/,";

// The next component of a route, skipping any run of separators before it; empty at the end.
std::string_view nextComponent(std::string_view* rest) {
    const std::size_t start = rest->find_first_not_of(kRouteSeparators);
    if (start == std::string_view::npos) {
        *rest = {};
        return {};
    }
    rest->remove_prefix(start);
    const std::size_t end = std::min(rest->find_first_of(kRouteSeparators), rest->size());
    const std::string_view component = rest->substr(0, end);
    rest->remove_prefix(end);
    return component;
}

// The decimal number that starts at the component's first digit ("Core12abc" gives 12); 0 without a
// digit. Numbers too large for an int stop at INT_MAX.
int componentNumber(std::string_view component) {
    const std::size_t first = component.find_first_of("0123456789");
    if (first == std::string_view::npos) return 0;
    long long value = 0;
    for (std::size_t i = first; i < component.size() && component[i] >= '0' && component[i] <= '9'; ++i) {
        value = value * 10 + (component[i] - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

bool copyName(const char* name, char* out, std::uint32_t capacity) {
    const std::size_t length = std::strlen(name);
    if (length >= capacity) return false;
    std::memcpy(out, name, length + 1);
    return true;
}

}  // namespace

bool KXTL_DeviceName(const char* path, char* out, std::uint32_t capacity) {
    if (path == nullptr || out == nullptr || capacity == 0) return false;
    if (std::strncmp(path, "//", 2) != 0) return copyName(path, out, capacity);

    std::string_view rest(path);
    nextComponent(&rest);  // the host part plays no part in the device name
    const int group = componentNumber(nextComponent(&rest));
    const int route = componentNumber(nextComponent(&rest));
    const int device = componentNumber(nextComponent(&rest));

    int written;
    if (device != 0) {
        written = std::snprintf(out, capacity, "%s%d_%d", "\\\\.\\Device", route, device);
    } else if (group != 0) {
        written = std::snprintf(out, capacity, "%s%d", "\\\\.\\KXConfig", group - 1);
    } else {
        return false;
    }
    return written > 0 && static_cast<std::uint32_t>(written) < capacity;
}
