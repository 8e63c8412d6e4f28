// Fuzz target: every SMART page decoder and its formatter, given any reply of any length, reads only the
// bytes it was given and prints every line of the layout. The first byte picks the report, the rest is the
// driver's reply: each input formats one report, as the tool does for each page it fetches.
#include <cstddef>
#include <cstdint>
#include <string>

#include "maintenance/smart_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int report = data[0] % kSmartReportCount;
    const std::string text = formatSmartReport(report, data + 1, size - 1);
    if (text.empty() || text.back() != '\n') __builtin_trap();
    return 0;
}
