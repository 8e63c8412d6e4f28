#include "frontend/metrics_report.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/snapshot_fixture_test.h"

namespace {

using testfixture::addArray;
using testfixture::addDisk;
using testfixture::setMember;
using testfixture::setText;

// The samples of a metrics text, without its HELP and TYPE lines.
std::string samplesOf(const std::string& text) {
    std::string samples;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text[at] != '#') samples.append(text, at, end - at + 1);
        at = end + 1;
    }
    return samples;
}

// A run over two groups labels every sample with its group, the answering group's first, so that the
// same array number in two groups stays two series; the group that did not answer has vezer_up 0 only.
// A run over one group adds no label.
TEST(MetricsReport, SeveralGroupsLabelEverySample) {
    auto snapshot = testfixture::emptySnapshot();
    SnapshotDisk& disk = addDisk(*snapshot, 1);
    disk.Capacity = 8;
    setText(disk.SerialNumber, "S1");
    addDisk(*snapshot, 9, "Core", "Online");
    SnapshotLogicalDevice& mirror = addArray(*snapshot, 2, "RAID1", 1, 1);
    setMember(mirror, 0, 1);
    mirror.Capacity = 4;
    setText(mirror.DeviceName, "Data");
    setText(mirror.TransformType, "CHECK");
    mirror.TransformPercentComplete = 25;

    MetricsText labelled;
    addGroupMetrics(labelled, {1, true, snapshot.get(), true, 7});
    addGroupMetrics(labelled, {2, true, nullptr, false, 0});
    EXPECT_EQ(
        "vezer_up{group=\"1\"} 1\nvezer_up{group=\"2\"} 0\n"
        "vezer_array_info{group=\"1\",array=\"2\",level=\"RAID1\",name=\"Data\"} 1\n"
        "vezer_array_healthy{group=\"1\",array=\"2\"} 1\n"
        "vezer_array_size_bytes{group=\"1\",array=\"2\"} 2048\n"
        "vezer_array_task_progress_ratio{group=\"1\",array=\"2\",task=\"CHECK\"} 0.25\n"
        "vezer_disk_healthy{group=\"1\",disk=\"1\",serial=\"S1\"} 1\n"
        "vezer_disk_size_bytes{group=\"1\",disk=\"1\"} 4096\n"
        "vezer_last_event_sequence{group=\"1\"} 7\n",
        samplesOf(labelled.text()));

    MetricsText single;
    addGroupMetrics(single, {1, false, nullptr, false, 0});
    EXPECT_EQ("vezer_up 0\n", samplesOf(single.text()));
}

}  // namespace
