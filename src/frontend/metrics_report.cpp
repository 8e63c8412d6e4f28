/*
 * Turns group configurations into Prometheus-style text samples and writes them to a file through
 * writeFileAtomically. addGroupMetrics builds one group's samples and is fed two ways: a one-shot
 * run adds each group through addRunGroupMetrics and endRunGroupMetrics into the shared
 * MetricsRunState and writes once with writeRunMetrics, while follow mode rebuilds the whole text
 * from every selected group on each call to writeFollowMetrics. beginMetricsRun must come first;
 * while the state is off, the other run functions do nothing. Once follow mode has written,
 * writeRunMetrics leaves the file to it.
 */
#include "frontend/metrics_report.h"

#include <memory>
#include <string>
#include <vector>

#include "api/user_message_request.h"
#include "channel/kx_status.h"
#include "frontend/atomic_file.h"
#include "frontend/health.h"
#include "frontend/output.h"
#include "frontend/snapshot_load.h"
#include "frontend/snapshot_queries.h"

namespace {

const MetricFamily kUp = {"vezer_up", "1 when the rorudo driver answered the last query, else 0.", "gauge"};
const MetricFamily kArrayInfo = {"vezer_array_info", "An array with its RAID level and name; always 1.",
                                 "gauge"};
const MetricFamily kArrayHealthy = {"vezer_array_healthy",
                                    "1 when the array is NORMAL and not rebuilding, else 0.", "gauge"};
const MetricFamily kArraySize = {"vezer_array_size_bytes", "The array's capacity in bytes.", "gauge"};
const MetricFamily kArrayTask = {"vezer_array_task_progress_ratio",
                                 "Progress of the array's running task, from 0 to 1.", "gauge"};
const MetricFamily kDiskHealthy = {"vezer_disk_healthy", "1 when the disk is Online, else 0.", "gauge"};
const MetricFamily kDiskSize = {"vezer_disk_size_bytes", "The disk's capacity in bytes.", "gauge"};
const MetricFamily kLastEvent = {"vezer_last_event_sequence",
                                 "Sequence number of the newest event in the driver's log.", "gauge"};

// Every family listed here is declared in any output, even without a sample, by addGroupMetrics
// and by the two no-group paths.
const MetricFamily* const kFamilies[] = {&kUp,         &kArrayInfo,  &kArrayHealthy, &kArraySize,
                                         &kArrayTask, &kDiskHealthy, &kDiskSize,     &kLastEvent};

constexpr std::uint64_t kSectorBytes = 512;

// Sizes beyond 2^64 bytes do not come from a real driver; keep the product from wrapping.
std::uint64_t bytesOf(std::uint64_t sectors) {
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    // e.g. 1000 sectors give 512000 bytes, while 2^55 sectors, one above kMax / 512 = 2^55 - 1,
    // give kMax instead of a wrapped product.
    return sectors > kMax / kSectorBytes ? kMax : sectors * kSectorBytes;
}

bool hasName(const char* name) {
    // Empty, "NONE" and "none" count as no name; the info sample then still has a name label, with
    // an empty value.
    return name[0] != '\0' && std::string_view(name) != "NONE" && std::string_view(name) != "none";
}

// The labels of a sample: the run's group label first when there is one.
class Labels {
  public:
    explicit Labels(const GroupMetricsInput& input) {
        // Only with labelGroup does every sample start with a group label, e.g. group 2 gives
        // label group with value "2"; with({}) then yields just that label, or none.
        if (input.labelGroup) {
            group_ = std::to_string(input.group);
            labels_.push_back({"group", group_});
        }
    }
    std::vector<MetricLabel> with(std::initializer_list<MetricLabel> more) const {
        std::vector<MetricLabel> all = labels_;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

  private:
    std::string group_;
    std::vector<MetricLabel> labels_;
};

void addArrays(MetricsText& metrics, const Labels& labels, const ConfigSnapshot& snapshot) {
    // Every array slot gives info, health and size samples, all labelled by the first part's
    // DeviceRoute; the task sample is added only while TransformType is not NOT_ACTIVE.
    for (int slot = 0; slot < arraySlotCount(snapshot); ++slot) {
        const SnapshotArray& array = snapshot.Arrays[slot];
        const SnapshotLogicalDevice& first = firstPart(array);
        const std::string number = std::to_string(first.DeviceRoute);
        const std::string_view name = hasName(first.DeviceName) ? first.DeviceName : "";
        metrics.add(kArrayInfo, labels.with({{"array", number}, {"level", first.Type}, {"name", name}}),
                    std::uint64_t{1});
        const bool healthy = arrayHealth(array) == ArrayHealth::kNormal;
        metrics.add(kArrayHealthy, labels.with({{"array", number}}), std::uint64_t{healthy ? 1u : 0u});
        metrics.add(kArraySize, labels.with({{"array", number}}), bytesOf(first.Capacity));
        if (std::string_view(first.TransformType) != "NOT_ACTIVE") {
            metrics.add(kArrayTask, labels.with({{"array", number}, {"task", first.TransformType}}),
                        static_cast<double>(first.TransformPercentComplete) / 100.0);
        }
    }
}

void addDisks(MetricsText& metrics, const Labels& labels, const ConfigSnapshot& snapshot) {
    for (int index = 0; index < diskRecordCount(snapshot); ++index) {
        const SnapshotDisk& disk = snapshot.Disks[index];
        if (std::string_view(disk.Type) == "Core") continue;  // the group's own device is no disk
        const std::string number = std::to_string(disk.DeviceRoute);
        metrics.add(kDiskHealthy, labels.with({{"disk", number}, {"serial", disk.SerialNumber}}),
                    std::uint64_t{diskHealthy(disk) ? 1u : 0u});
        metrics.add(kDiskSize, labels.with({{"disk", number}}), bytesOf(disk.Capacity));
    }
}

// addedThisGroup says whether the current group has added samples and is cleared by
// endRunGroupMetrics; anyGroup says whether any group has, for the empty-run fallback;
// followWriteFailed holds the outcome of the last follow write.
struct MetricsRunState {
    bool on = false;
    std::string path;
    bool labelGroups = false;
    MetricsText metrics;
    bool anyGroup = false;
    bool addedThisGroup = false;
    bool writtenByFollow = false;
    bool followWriteFailed = false;
};

MetricsRunState& runState() {
    static MetricsRunState instance;
    return instance;
}

}  // namespace

void addGroupMetrics(MetricsText& metrics, const GroupMetricsInput& input) {
    // Every family is declared, so that its HELP and TYPE lines are there even without a sample.
    for (const MetricFamily* family : kFamilies) metrics.declare(*family);
    const Labels labels(input);
    // vezer_up is 1 exactly when a snapshot is given; without one, no array, disk or event samples
    // follow.
    metrics.add(kUp, labels.with({}), std::uint64_t{input.snapshot != nullptr ? 1u : 0u});
    if (input.snapshot == nullptr) return;
    addArrays(metrics, labels, *input.snapshot);
    addDisks(metrics, labels, *input.snapshot);
    if (input.haveLastEvent)
        metrics.add(kLastEvent, labels.with({}), static_cast<std::uint64_t>(input.lastEventSequence));
}

bool readLastEventSequence(const KX_GroupRecord* group, std::uint32_t* sequence) {
    // Asked for a message beyond any the log can hold, the driver answers none and its next number.
    std::uint32_t next = ~std::uint32_t{0};
    KX_UserMessage message;
    const std::uint32_t status = KX_ApiReadUserMessage(group, &next, false, &message);
    // With a message returned, its sequence is taken as the newest.
    if (status == KX_STS_VALID_USER_MESSAGE) {
        *sequence = message.sequence;
        return true;
    }
    // Any other status returns false and leaves sequence untouched, so callers write no last-event
    // sample.
    if (status != KX_STS_NO_USER_MESSAGE) return false;
    *sequence = next > 0 ? next - 1 : 0;
    return true;
}

bool writeGroupsMetrics(const std::string& path, const SelectedGroupList& groups, ConfigSnapshot* scratch) {
    MetricsText metrics;
    // Every group is loaded into the same scratch snapshot, so its samples are added before the
    // next load overwrites it; the group label appears only when more than one group is selected.
    for (int i = 0; i < groups.count && i < SelectedGroupList::kCapacity; ++i) {
        GroupMetricsInput input;
        input.group = groups.records[i]->number;
        input.labelGroup = groups.count > 1;
        // A result of 1 counts as loaded; anything else leaves snapshot null, and that group gets
        // vezer_up 0.
        if (LoadConfigSnapshot(groups.records[i], scratch) == 1) input.snapshot = scratch;
        if (input.snapshot != nullptr)
            input.haveLastEvent = readLastEventSequence(groups.records[i], &input.lastEventSequence);
        addGroupMetrics(metrics, input);
    }
    // With no groups selected, the file still gets every family and one vezer_up 0 sample without
    // labels.
    if (groups.count == 0) {
        for (const MetricFamily* family : kFamilies) metrics.declare(*family);
        metrics.add(kUp, std::vector<MetricLabel>{}, std::uint64_t{0});
    }
    return writeFileAtomically(path, metrics.text());
}

void beginMetricsRun(const char* path) {
    MetricsRunState& run = runState();
    run.on = true;
    run.path = path;
}

void labelMetricsGroups(bool labelGroups) {
    runState().labelGroups = labelGroups;
}

bool metricsRun() {
    return runState().on;
}

void addRunGroupMetrics(const KX_GroupRecord* group, const ConfigSnapshot* snapshot) {
    MetricsRunState& run = runState();
    if (!run.on) return;
    GroupMetricsInput input;
    input.group = group != nullptr ? group->number : 0;
    input.labelGroup = run.labelGroups;
    input.snapshot = snapshot;
    if (snapshot != nullptr) input.haveLastEvent = readLastEventSequence(group, &input.lastEventSequence);
    addGroupMetrics(run.metrics, input);
    run.anyGroup = true;
    run.addedThisGroup = true;
}

void endRunGroupMetrics(const KX_GroupRecord* group) {
    MetricsRunState& run = runState();
    if (!run.on) return;
    // A group that never called addRunGroupMetrics still gets its vezer_up 0 sample here; the flag
    // is then cleared for the next group.
    if (!run.addedThisGroup && group != nullptr) {
        GroupMetricsInput input;
        input.group = group->number;
        input.labelGroup = run.labelGroups;
        addGroupMetrics(run.metrics, input);
        run.anyGroup = true;
    }
    run.addedThisGroup = false;
}

bool writeRunMetrics() {
    MetricsRunState& run = runState();
    // Writes nothing and reports success when no metrics run was begun or when follow mode has
    // already written the file.
    if (!run.on || run.writtenByFollow) return true;
    if (!run.anyGroup) {
        for (const MetricFamily* family : kFamilies) run.metrics.declare(*family);
        run.metrics.add(kUp, std::vector<MetricLabel>{}, std::uint64_t{0});
    }
    return writeFileAtomically(run.path, run.metrics.text());
}

void writeFollowMetrics(const SelectedGroupList& groups) {
    MetricsRunState& run = runState();
    if (!run.on) return;
    // Follow mode keeps the command's snapshot for itself; the metrics load each group into their own.
    static std::unique_ptr<ConfigSnapshot> scratch;
    if (!scratch) scratch = std::make_unique<ConfigSnapshot>();
    run.writtenByFollow = true;
    const bool written = writeGroupsMetrics(run.path, groups, scratch.get());
    // Once per failure, not once per poll: a folder that stays unwritable would fill the console.
    if (!written && !run.followWriteFailed) print("unable to write metrics file \"%s\"\n", run.path.c_str());
    // Cleared after a successful write, so a later failure is reported again.
    run.followWriteFailed = !written;
}
