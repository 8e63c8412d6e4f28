#include "frontend/metrics_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const MetricFamily kUp = {"x_up", "Up.", "gauge"};
const MetricFamily kInfo = {"x_info", "Info with a \\ and a\nline.", "gauge"};

// Label values escaped as the text format asks; bytes outside UTF-8 become U+FFFD.
TEST(MetricsText, EscapesLabelValues) {
    static const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"plain", "plain"},
        {"a\"b", "a\\\"b"},
        {"a\\b", "a\\\\b"},
        {"a\nb", "a\\nb"},
        {"tab\there", "tab\there"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xE9t\xE9", "\xEF\xBF\xBDt\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        appendMetricLabelValue(out, c.value);
        EXPECT_EQ(c.written, out) << c.value;
    }
}

// Each family once with its HELP and TYPE, its samples together whatever order they came in, a
// declared family without samples still described.
TEST(MetricsText, GroupsSamplesUnderTheirFamily) {
    MetricsText metrics;
    metrics.declare(kUp);
    metrics.add(kInfo, {{"array", "1"}, {"name", "Data \"A\""}}, std::uint64_t{1});
    metrics.add(kUp, std::vector<MetricLabel>{}, std::uint64_t{1});
    metrics.add(kInfo, {{"array", "2"}, {"name", ""}}, std::uint64_t{1});
    metrics.declare({"x_ratio", "Ratio.", "gauge"});
    metrics.add(MetricFamily{"x_size", "Size.", "gauge"}, {{"disk", "3"}}, 0.075);
    EXPECT_EQ(
        "# HELP x_up Up.\n# TYPE x_up gauge\nx_up 1\n"
        "# HELP x_info Info with a \\\\ and a\\nline.\n# TYPE x_info gauge\n"
        "x_info{array=\"1\",name=\"Data \\\"A\\\"\"} 1\nx_info{array=\"2\",name=\"\"} 1\n"
        "# HELP x_ratio Ratio.\n# TYPE x_ratio gauge\n"
        "# HELP x_size Size.\n# TYPE x_size gauge\nx_size{disk=\"3\"} 0.075\n",
        metrics.text());
}

}  // namespace
