// Metrics in the Prometheus text exposition format (version 0.0.4), as the textfile collectors of the
// node and Windows exporters read them: each family once, with its HELP and TYPE lines, then all of its
// samples, whatever order the samples were added in.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct MetricFamily {
    const char* name;
    const char* help;
    const char* type;  // "gauge", "counter", ...
};

struct MetricLabel {
    std::string_view name;
    std::string_view value;
};

class MetricsText {
  public:
    // Declares family (its HELP and TYPE lines come out even when it gets no sample); a family declared
    // or added before keeps its place.
    void declare(const MetricFamily& family);
    // Adds one sample of family (declared by its first sample; later ones find it by name).
    void add(const MetricFamily& family, std::initializer_list<MetricLabel> labels, std::uint64_t value);
    void add(const MetricFamily& family, std::initializer_list<MetricLabel> labels, double value);
    // The same, with the labels in a list built by the caller.
    void add(const MetricFamily& family, const std::vector<MetricLabel>& labels, std::uint64_t value);
    void add(const MetricFamily& family, const std::vector<MetricLabel>& labels, double value);

    // The exposition text: families in the order first added, each "# HELP", "# TYPE" and its samples.
    std::string text() const;
    bool empty() const { return families_.empty(); }

  private:
    struct Family {
        MetricFamily family;
        std::vector<std::string> samples;
    };
    Family& find(const MetricFamily& family);
    void addSample(const MetricFamily& family, const MetricLabel* labels, std::size_t count,
                   const std::string& value);

    std::vector<Family> families_;
};

// Appends a label value as the format asks: '\' as "\\", '"' as "\"", a line feed as "\n"; a byte that is
// not part of valid UTF-8 (the driver's text is bytes) as U+FFFD, since the format is UTF-8.
void appendMetricLabelValue(std::string& out, std::string_view value);

// Appends a HELP text: '\' as "\\" and a line feed as "\n".
void appendMetricHelp(std::string& out, std::string_view help);
