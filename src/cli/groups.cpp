/*
 * Finds the driver's controller groups, turns the group option on a copy of the command line into
 * a list of group numbers, and sets up each pass of the per-group run. selectGroups comes first:
 * it resets the file's state, discovers the groups, may append "-cg" "*", notes follow mode and
 * hands the words after the program name to applyGroupOption, which fills gSelection and removes
 * the option. selectedGroupPasses then gives the number of passes, and enterGroup, called with
 * 0-based pass numbers, maps a pass to a discovered record and reloads the single snapshot. All of
 * it shares this file's static state.
 */
#include "cli/groups.h"

#include <cstring>

#include "channel/kx_status.h"
#include "config/discovery.h"
#include "config/snapshot.h"
#include "frontend/number_lists.h"
#include "frontend/output.h"

namespace {

DiscoveredGroups gDiscovered{};
GroupSelection gSelection{};
int gCurrentGroup = -1;  // index into gDiscovered.records
bool gFollowMode = false;
bool gFollowCommand = false;  // the command word itself is follow mode, which visits every group in one pass

bool equals(const char* word, const char* expected) {
    return word != nullptr && std::strcmp(word, expected) == 0;
}

bool isGroupOptionWord(const char* word) {
    return equals(word, "-cg") || equals(word, "--controller-group");
}

// Returns a position in records, not a group number, or -1; callers test for a negative result
// before indexing.
int indexOfGroup(const DiscoveredGroups& groups, std::uint32_t number) {
    for (int i = 0; i < groups.count; ++i) {
        if (groups.records[i].number == number) return i;
    }
    return -1;
}

bool discover(DiscoveredGroups* groups) {
    std::uint32_t found = 0;
    const std::uint32_t status = KX_DiscoverGroups(groups->records, sizeof groups->records, &found);
    groups->count = found > kMaxControllerGroups ? kMaxControllerGroups : static_cast<int>(found);
    // A failed discovery leaves no groups behind, even if the driver wrote some records.
    if (status != KX_STS_SUCCESS) groups->count = 0;
    return status == KX_STS_SUCCESS;
}

// Empties the snapshot: no controllers, disks, arrays or enclosures.
void forgetSnapshot(ConfigSnapshot* snapshot) {
    snapshot->ControllerCount = 0;
    snapshot->DiskCount = 0;
    snapshot->ArrayCount = 0;
    snapshot->SepCount = 0;
}

}  // namespace

bool wantsAutomaticGroupSelection(std::int32_t count, const char* const* words) {
    bool manage = false;
    bool queryAll = false;
    bool groupOption = false;
    for (std::int32_t i = 1; i < count; ++i) {
        manage = manage || equals(words[i], "-M") || equals(words[i], "--manage");
        queryAll = queryAll || equals(words[i], "-qa") || equals(words[i], "--query-all");
        groupOption = groupOption || isGroupOptionWord(words[i]);
    }
    return manage && queryAll && !groupOption;
}

std::int32_t applyGroupOption(const DiscoveredGroups& groups, std::int32_t count, const char** words,
                              GroupSelection* selection) {
    *selection = GroupSelection{};
    const std::int32_t wordCount = count - 1;
    for (std::int32_t i = 0; i < wordCount; ++i) {
        // A help request anywhere wins: the option is not parsed and nothing is removed, so the
        // command's help sees the words unchanged.
        if (equals(words[i], "-?")) {
            selection->helpMode = true;
            return count;
        }
    }

    std::int32_t option = 0;
    while (option < wordCount && !isGroupOptionWord(words[option])) ++option;
    if (option == wordCount) {
        if (groups.count > 1) {
            print("multiple controller groups and no controller group specified\n");
            print("--controller-group or -cg option required\n");
            return 0;
        }
        selection->numbers[0] = groups.records[0].number;
        selection->count = 1;
        return count;
    }

    // Every number is checked, but only eight can be kept; a longer list is refused by the count check.
    int numbersRead = 0;
    std::int32_t next = option + 1;
    for (int number = 0; next < wordCount && readLeadingInt(words[next], &number); ++next) {
        // Each number must name a discovered group before the count and duplicate checks run.
        if (indexOfGroup(groups, static_cast<std::uint32_t>(number)) < 0) {
            print("controller group %d is not present\n", number);
            return 0;
        }
        if (numbersRead < kMaxControllerGroups)
            selection->numbers[numbersRead] = static_cast<std::uint32_t>(number);
        ++numbersRead;
    }
    // groups.count is at most kMaxControllerGroups, so passing this check also keeps
    // selection->count within the numbers array. Example: twelve numbers over eight groups are
    // refused with 12 even though only eight were stored.
    if (numbersRead > groups.count) {
        print("there were %d controller groups specified and only %d exist\n", numbersRead, groups.count);
        return 0;
    }
    selection->count = numbersRead;
    // Pairwise check over the kept numbers; "2 3 2" reports 2, "1 3 3" reports 3.
    for (int i = 0; i < selection->count; ++i) {
        for (int j = i + 1; j < selection->count; ++j) {
            if (selection->numbers[i] == selection->numbers[j]) {
                print("duplicate controller group %d\n", static_cast<int>(selection->numbers[i]));
                return 0;
            }
        }
    }
    if (numbersRead == 0) {
        // A "*" counts only as the first word after the option; it selects every discovered group
        // in discovery order and is removed with the option.
        if (next < wordCount && equals(words[next], "*")) {
            for (int i = 0; i < groups.count; ++i) selection->numbers[i] = groups.records[i].number;
            selection->count = groups.count;
            ++next;
        } else {
            print("no valid controller groups specified\n");
            return 0;
        }
    }

    // Shifts the later words left over the option and its numbers, then nulls the freed tail.
    // Example: "-M -qa -cg 1" with count 5 has option 2 and next 4, so removed is 2 and 3 is
    // returned.
    const std::int32_t removed = next - option;
    for (std::int32_t i = option; i + removed < wordCount; ++i) words[i] = words[i + removed];
    for (std::int32_t i = wordCount - removed; i < wordCount; ++i) words[i] = nullptr;
    return count - removed;
}

void printGroupBanner(std::uint32_t groupNumber) {
    print("\n\n");
    print("++++++++++++++++++++++++\n");
    print("+ Controller Group: %-2d +\n", static_cast<int>(groupNumber));
    print("++++++++++++++++++++++++\n\n");
}

bool selectGroups(std::int32_t& count, const char** words) {
    // Reset before anything can fail, so a failed call leaves no selection from an earlier one.
    gDiscovered = DiscoveredGroups{};
    gSelection = GroupSelection{};
    gCurrentGroup = -1;
    const bool discovered = discover(&gDiscovered);
    // Writes past the last word into two slots the caller must have free; only reached when
    // discovery succeeded with more than one group.
    if (gDiscovered.count > 1 && wantsAutomaticGroupSelection(count, words)) {
        words[count] = "-cg";
        words[count + 1] = "*";
        count += 2;
    }
    if (!discovered) {
        print("error reading from controller(s)\n");
        return false;
    }
    if (gDiscovered.count == 0) {
        print("%s: no controllers found\n", "main");
        return false;
    }
    gFollowMode = false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (equals(words[i], "-F") || equals(words[i], "--follow")) gFollowMode = true;
    }
    gFollowCommand = count > 1 && (equals(words[1], "-F") || equals(words[1], "--follow"));
    // words + 1 skips the program name; on a 0 return applyGroupOption has printed why and count
    // keeps its old value.
    const std::int32_t remaining = applyGroupOption(gDiscovered, count, words + 1, &gSelection);
    if (remaining == 0) return false;
    count = remaining;
    return true;
}

int selectedGroupPasses() {
    if (gSelection.helpMode) return 1;
    // Follow mode watches every selected group itself, from the first pass.
    if (gFollowCommand && gSelection.count > 1) return 1;
    return gSelection.count;
}

CommandContext enterGroup(int pass) {
    // The snapshot is large (its capacities are fixed): one for the process, in static storage.
    static ConfigSnapshot snapshot{};
    CommandContext context;
    context.snapshot = &snapshot;
    if (gSelection.helpMode || pass < 0 || pass >= gSelection.count) {
        gCurrentGroup = -1;
        return context;
    }
    gCurrentGroup = indexOfGroup(gDiscovered, gSelection.numbers[pass]);
    if (gCurrentGroup < 0) return context;
    const KX_GroupRecord& group = gDiscovered.records[gCurrentGroup];
    if (gDiscovered.count > 1 && !gFollowMode) printGroupBanner(group.number);
    // Every command that reads the snapshot loads it again and judges that load (a configuration too
    // large for it is refused there, with its message). Until then a failed load must not leave part of
    // the configuration behind as if it were all of it: the command sees no controllers at all.
    if (LoadConfigSnapshot(&group, &snapshot) != 1) forgetSnapshot(&snapshot);
    context.group = &group;

    // Rebuilt on every pass and handed out by address, so every context sees the latest list.
    static SelectedGroupList selected;
    selected = SelectedGroupList{};
    selected.discoveredCount = gDiscovered.count;
    // Lists every selected group, not only the current one, with each record's position in the
    // discovered array; numbers not found are skipped.
    for (int i = 0; i < gSelection.count && selected.count < SelectedGroupList::kCapacity; ++i) {
        const int index = indexOfGroup(gDiscovered, gSelection.numbers[i]);
        if (index < 0) continue;
        selected.records[selected.count] = &gDiscovered.records[index];
        selected.discoveredIndexes[selected.count] = index;
        ++selected.count;
    }
    context.groups = &selected;
    return context;
}

bool followMode() {
    return gFollowMode;
}
