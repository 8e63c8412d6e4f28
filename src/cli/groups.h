// Controller groups and the per-group run. The driver may present several controller groups, each with its
// own configuration; every top-level command runs once for each selected group. This file discovers the
// groups, applies the automatic selection of a full query, takes the group option ("-cg" or
// "--controller-group") out of the argument vector copy, and for each selected group makes it the current
// group, prints its banner and builds its configuration snapshot.
#pragma once

#include <cstdint>

#include "channel/group_record.h"
#include "frontend/command_context.h"

inline constexpr int kMaxControllerGroups = 8;

// The groups discovery found, in discovery order.
struct DiscoveredGroups {
    KX_GroupRecord records[kMaxControllerGroups];
    int count;
};

// The group numbers to visit, in the order given on the command line (or in discovery order).
struct GroupSelection {
    std::uint32_t numbers[kMaxControllerGroups];
    int count;
    bool helpMode;  // "-?" was given: one pass without a group
};

// Entry point steps 7 and 8. Discovers the groups; when several exist and the line is a full query
// ("-M"/"--manage" and "-qa"/"--query-all") without a group option, appends "-cg" "*" to the copy (words
// must have two free slots beyond count); notes follow mode; then parses and removes the group option.
// Returns true when the run may go on, false when it must end with exit status 1 after the message
// printed here.
[[nodiscard]] bool selectGroups(std::int32_t& count, const char** words);

// The number of passes of the per-group run after a successful selectGroups: one per selected group, or
// one in help mode.
int selectedGroupPasses();

// Entry point step 9, before the command is dispatched: makes the group of pass (0-based) the current
// group, prints its banner when several groups exist and the run is not in follow mode, and loads its
// snapshot (a failed load leaves it empty, with no controllers: the command's own load says why).
// Returns the context the command runs on: the group and the process's one snapshot. In help mode it
// loads nothing and the context has no group.
CommandContext enterGroup(int pass);

// Whether "-F" or "--follow" is on the command line (banners are then not printed).
bool followMode();

// --- The steps above, apart from discovery and process state, for the tests ---

// Whether the words (all of them) call for the automatic "-cg *": a manage word and a query-all word are
// present and no group option is.
bool wantsAutomaticGroupSelection(std::int32_t count, const char* const* words);

// The group option over the words after the program name: words[0..count-1) when count includes the program
// name (pass the copy from its second slot). Fills selection and removes the option and the words it
// consumed. Returns the new count, program name included, or 0 after printing why the option is wrong.
[[nodiscard]] std::int32_t applyGroupOption(const DiscoveredGroups& groups, std::int32_t count,
                                            const char** words, GroupSelection* selection);

// Prints the banner that opens a group's pass when several groups exist.
void printGroupBanner(std::uint32_t groupNumber);
