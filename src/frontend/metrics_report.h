// The tool's metrics ("--metrics FILE"): what a full query and follow mode write for the textfile
// collectors, in the Prometheus text format, one set of samples per controller group. docs/metrics.md
// lists every family.
#pragma once

#include <cstdint>
#include <string>

#include "channel/group_record.h"
#include "config/snapshot.h"
#include "frontend/command_context.h"
#include "frontend/metrics_text.h"

// What is known of one group when its metrics are written.
struct GroupMetricsInput {
    std::uint32_t group = 0;
    bool labelGroup = false;                   // add a "group" label: the run covers several groups
    const ConfigSnapshot* snapshot = nullptr;  // null: the driver did not answer (vezer_up 0, nothing else)
    bool haveLastEvent = false;
    std::uint32_t lastEventSequence = 0;
};

// Adds the group's samples: vezer_up, and with a snapshot the array and disk families and (when known)
// vezer_last_event_sequence.
void addGroupMetrics(MetricsText& metrics, const GroupMetricsInput& input);

// The sequence number of the newest event in the group's log (0 for an empty log). False when the log
// could not be read.
[[nodiscard]] bool readLastEventSequence(const KX_GroupRecord* group, std::uint32_t* sequence);

// Loads each group's snapshot into scratch, reads its last event, and writes the metrics of all of them
// to path atomically. Returns false when the file could not be written.
[[nodiscard]] bool writeGroupsMetrics(const std::string& path, const SelectedGroupList& groups,
                                      ConfigSnapshot* scratch);

// A run with "--metrics" (a full query): the file, and the groups' samples gathered as the query visits
// them; the entry point writes them when the run ends.
void beginMetricsRun(const char* path);
bool metricsRun();
// Once the groups are selected: with several, every sample carries a "group" label.
void labelMetricsGroups(bool labelGroups);
// Adds the query's group (its snapshot as loaded for the report).
void addRunGroupMetrics(const KX_GroupRecord* group, const ConfigSnapshot* snapshot);
// Ends the entry point's visit of a group: a group the query did not add (its snapshot did not load, the
// command was refused) gets vezer_up 0.
void endRunGroupMetrics(const KX_GroupRecord* group);
// Writes what was gathered (vezer_up 0 when no group answered), unless follow mode has written the file.
// Returns false when the file could not be written.
[[nodiscard]] bool writeRunMetrics();

// Follow mode, once per poll cycle: in a "--metrics" run, writes the metrics of the groups (as
// writeGroupsMetrics, into a snapshot of its own taken on the first call); prints "unable to write
// metrics file ..." when a write fails after one that did not. Does nothing in other runs.
void writeFollowMetrics(const SelectedGroupList& groups);
