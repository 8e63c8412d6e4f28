#include "maintenance/smart_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A reply whose every byte is set (a pattern without zero bytes, so that no structure is empty), with each
// report's version and index valid and an index high enough that the error logs run through all sectors.
std::vector<unsigned char> fullReply(int report) {
    std::vector<unsigned char> reply(kSmartReplySize);
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<unsigned char>(1 + i * 7 % 251);
    reply[0] = 1;
    reply[1] = report == 4 || report == 5 ? 0 : 90;  // byte indexes; word indexes at 2 below
    reply[2] = 90;
    reply[3] = 0;
    reply[508] = 3;
    return reply;
}

// A reply cut short reads as the same reply with zeros after its end: every decoder and the formatter
// give the text of the zero-padded page, whether the cut falls between structures or inside one.
TEST(SmartReport, ShortReplyFormatsAsZeroPadded) {
    const std::size_t cuts[] = {0, 1, 2, 3, 13, 62, 70, 91, 92, 100, 452, 453, 509, 512, 700, 4093, 8191};
    for (int report = 0; report < kSmartReportCount; ++report) {
        const std::vector<unsigned char> full = fullReply(report);
        for (std::size_t cut : cuts) {
            std::vector<unsigned char> padded(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
            padded.resize(kSmartReplySize, 0);
            // The short reply lives in a block of exactly its length: a read past it is a sanitizer error.
            const std::vector<unsigned char> shortReply(full.begin(),
                                                        full.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(formatSmartReport(report, padded.data(), padded.size()),
                      formatSmartReport(report, shortReply.data(), shortReply.size()))
                << "report " << report << ", " << cut << " bytes";
        }
    }
}

}  // namespace
