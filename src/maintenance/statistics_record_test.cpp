#include "maintenance/statistics_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> record() {
    return std::vector<unsigned char>(kStatisticsRecordSize, 0);
}

void put32(std::vector<unsigned char>& r, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) r.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}

std::string line(const std::string& text, const std::string& label) {
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind(label, 0) == 0) return l;
    return "(no line " + label + ")";
}

std::string format(const std::vector<unsigned char>& r) {
    DriverStatistics stats;
    decodeStatistics(r.data(), r.size(), &stats);
    return formatStatistics(stats);
}

// Bus traffic without core traffic: the two quotients have a zero divisor and print 0.00, as the
// request ratio does, instead of inf or nan.
TEST(StatisticsReport, ZeroDivisorsPrintZero) {
    auto r = record();
    put32(r, 136, 10);    // BusIocTotalRequests
    put32(r, 140, 3000);  // BusIocTotalSectorsRead
    const std::string text = format(r);
    EXPECT_EQ("BusMB/CoreMB:                 0.00", line(text, "BusMB/CoreMB:"));
    EXPECT_EQ("BusIoSize/CoreIoSize:         0.00", line(text, "BusIoSize/CoreIoSize:"));
    EXPECT_EQ("BusRequests/CoreRequests:     0.00", line(text, "BusRequests/CoreRequests:"));

    const std::string zeros = format(record());
    EXPECT_EQ("BusMB/CoreMB:                 0.00", line(zeros, "BusMB/CoreMB:"));
    EXPECT_EQ("BusIoSize/CoreIoSize:         0.00", line(zeros, "BusIoSize/CoreIoSize:"));
}

TEST(StatisticsReport, DerivedValues) {
    auto r = record();
    put32(r, 140, 3000);  // BusIocTotalSectorsRead
    put32(r, 144, 1000);  // BusIocTotalSectorsWrite
    put32(r, 232, 200);   // StreamReadLookups
    put32(r, 236, 50);    // StreamHits
    put32(r, 312, 1234);  // WorstLatency
    put32(r, 324 + 4 * 31, 7);
    const std::string text = format(r);
    EXPECT_EQ("TotalBusR/W:                  1.95 MB", line(text, "TotalBusR/W:"));
    EXPECT_EQ("StreamHits:                   50  25.00 % ", line(text, "StreamHits:"));
    EXPECT_EQ("WorstLatency:                 123.4", line(text, "WorstLatency:"));
    EXPECT_EQ("WorstLatencyLower[31]:        0.7", line(text, "WorstLatencyLower[31]"));
}

// The build and hardware texts are the driver's: a line feed or another control byte in them shows as "?"
// and cannot start a report line of its own.
TEST(StatisticsReport, DriverTextsStayOnTheirLines) {
    auto r = record();
    const std::string build = "KX-Core\r\nHardware: forged";
    const std::string hardware = "KX8\nRunMode:  PCI\x1b[2J";
    std::copy(build.begin(), build.end(), r.begin());
    std::copy(hardware.begin(), hardware.end(), r.begin() + 32);
    const std::string text = format(r);
    EXPECT_EQ(0u, text.find("BUILD:                        KX-Core??Hardware: forged\n"
                            "Hardware:                     KX8?RunMode:  PCI?[2J\n"
                            "RunMode:                      PCI\n"))
        << text;
}

// A record shorter than the part the report reads decodes its missing bytes as zero.
TEST(StatisticsReport, ShortRecordReadsAsZero) {
    auto r = record();
    put32(r, 652, 9);  // WriteBypassThreshold
    DriverStatistics whole;
    decodeStatistics(r.data(), r.size(), &whole);
    EXPECT_EQ(9u, whole.writeBypassThreshold);
    DriverStatistics cut;
    decodeStatistics(r.data(), 652, &cut);
    EXPECT_EQ(0u, cut.writeBypassThreshold);
}

}  // namespace
