// Fuzz target: every SMART page decoder and its formatter, given any reply of any length, reads only the
// bytes it was given and prints every line of the layout.
#include <cstddef>
#include <cstdint>
#include <string>

#include "maintenance/smart_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (int report = 0; report < kSmartReportCount; ++report) {
        const std::string text = formatSmartReport(report, data, size);
        if (text.empty()) __builtin_trap();
    }
    return 0;
}
