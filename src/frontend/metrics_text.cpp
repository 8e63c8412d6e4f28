/*
 * Builds Prometheus exposition text. Each add formats one whole sample line at once (name, escaped
 * labels, value) and files it under its family, which is found by name or appended. That lets
 * text() print each family's HELP and TYPE once, followed by all of its samples. Integers print
 * exactly and doubles with six significant digits, while label values pass a UTF-8 check that
 * turns each stray byte into U+FFFD.
 */
#include "frontend/metrics_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frontend/utf8_sequence.h"

namespace {

std::string integerText(std::uint64_t value) {
    // 24 bytes fit the 20 digits of the largest 64-bit value plus the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    return text;
}

std::string floatText(double value) {
    // NaN and the infinities take the spellings the format reads; other values use %.6g, so 0.25
    // writes "0.25" and 1e7 writes "1e+07".
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

void appendMetricLabelValue(std::string& out, std::string_view value) {
    std::size_t i = 0;
    while (i < value.size()) {
        const char c = value[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            // Any other byte starts a sequence of the length utf8SequenceLength reports. At 0,
            // only that one byte becomes U+FFFD and the scan resumes at the next byte, so
            // "\xE9t\xE9" writes the t between two replacements.
            const std::size_t length = utf8SequenceLength(value, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD
                ++i;
                continue;
            }
            out.append(value.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
}

void appendMetricHelp(std::string& out, std::string_view help) {
    for (const char c : help) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
}

MetricsText::Family& MetricsText::find(const MetricFamily& family) {
    // Names are compared with strcmp, so two MetricFamily objects with the same name share one
    // family and keep the first one's help and type. The returned reference points into families_
    // and is valid only until another family is appended.
    for (Family& f : families_) {
        if (std::strcmp(f.family.name, family.name) == 0) return f;
    }
    families_.push_back(Family{family, {}});
    return families_.back();
}

void MetricsText::declare(const MetricFamily& family) {
    (void)find(family);
}

void MetricsText::addSample(const MetricFamily& family, const MetricLabel* labels, std::size_t count,
                            const std::string& value) {
    Family* found = &find(family);
    std::string line = family.name;
    if (count > 0) {
        line += '{';
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) line += ',';
            line.append(labels[i].name);
            line += "=\"";
            appendMetricLabelValue(line, labels[i].value);
            line += '"';
        }
        line += '}';
    }
    // Without labels the name is followed straight by the space and the value, as in "x_up 1".
    line += ' ';
    line += value;
    found->samples.push_back(std::move(line));
}

void MetricsText::add(const MetricFamily& family, std::initializer_list<MetricLabel> labels,
                      std::uint64_t value) {
    addSample(family, labels.begin(), labels.size(), integerText(value));
}

void MetricsText::add(const MetricFamily& family, std::initializer_list<MetricLabel> labels, double value) {
    addSample(family, labels.begin(), labels.size(), floatText(value));
}

void MetricsText::add(const MetricFamily& family, const std::vector<MetricLabel>& labels,
                      std::uint64_t value) {
    addSample(family, labels.data(), labels.size(), integerText(value));
}

void MetricsText::add(const MetricFamily& family, const std::vector<MetricLabel>& labels, double value) {
    addSample(family, labels.data(), labels.size(), floatText(value));
}

std::string MetricsText::text() const {
    std::string out;
    for (const Family& f : families_) {
        out += "# HELP ";
        out += f.family.name;
        out += ' ';
        appendMetricHelp(out, f.family.help);
        out += "\n# TYPE ";
        out += f.family.name;
        out += ' ';
        out += f.family.type;
        out += '\n';
        for (const std::string& sample : f.samples) {
            out += sample;
            out += '\n';
        }
    }
    return out;
}
