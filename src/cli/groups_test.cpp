/*
 * Tests the parts of the group code that need no driver: applyGroupOption on hand-built discovery
 * results, the automatic "-cg *" rule and the banner format. runOption calls applyGroupOption the
 * way selectGroups does, with the program name first and the copy passed from its second slot, and
 * collects the new count, the printed text, the words left and the selection.
 */
#include "cli/groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/snapshot_fixture_test.h"

namespace {

using testfixture::printed;

// Records are made in the order given, so discovery order in these tests is the order of the
// numbers.
DiscoveredGroups groupsNumbered(std::vector<std::uint32_t> numbers) {
    DiscoveredGroups groups{};
    for (std::uint32_t number : numbers) {
        const std::string name = "Core" + std::to_string(number);
        KX_MakeGroupRecord(&groups.records[groups.count++], number, ".", name.c_str());
    }
    return groups;
}

struct OptionRun {
    std::int32_t newCount;
    std::string output;
    std::vector<std::string> wordsLeft;  // after the program name
    std::vector<std::uint32_t> selected;
    bool helpMode;
};

OptionRun runOption(const DiscoveredGroups& groups, std::vector<const char*> words) {
    words.insert(words.begin(), "vezer");
    std::vector<const char*> copy(words);
    // The null padding gives the removal loop room beyond the real words, as the real copy has.
    copy.resize(82, nullptr);
    OptionRun run{};
    GroupSelection selection{};
    const std::int32_t count = static_cast<std::int32_t>(words.size());
    run.output =
        printed([&] { run.newCount = applyGroupOption(groups, count, copy.data() + 1, &selection); });
    // On failure the words are read up to the old count, to see what the call left there; null
    // slots show as "(null)".
    const std::int32_t left = run.newCount == 0 ? count : run.newCount;
    for (std::int32_t i = 1; i < left; ++i) run.wordsLeft.push_back(copy[i] ? copy[i] : "(null)");
    run.selected.assign(selection.numbers, selection.numbers + selection.count);
    run.helpMode = selection.helpMode;
    return run;
}

// Every line is refused with a 0 count; "1 1" reaches the count check (2 > 1) before the duplicate
// check, and "x" or "**" is neither a number nor a bare "*".
TEST(GroupOption, MessagesWithOneGroup) {
    const DiscoveredGroups one = groupsNumbered({1});
    static const struct {
        std::vector<const char*> words;
        const char* output;
    } cases[] = {
        {{"-cg", "2", "-M", "-qa"}, "controller group 2 is not present\n"},
        {{"-cg", "1", "1", "-M", "-qa"}, "there were 2 controller groups specified and only 1 exist\n"},
        {{"-M", "-qa", "-cg"}, "no valid controller groups specified\n"},
        {{"-M", "-qa", "-cg", "x"}, "no valid controller groups specified\n"},
        {{"-M", "-qa", "--controller-group", "-1"}, "controller group -1 is not present\n"},
        {{"-cg", "1", "9", "-M"}, "controller group 9 is not present\n"},
        {{"-cg", "**", "-M"}, "no valid controller groups specified\n"},
    };
    for (const auto& c : cases) {
        const OptionRun run = runOption(one, c.words);
        EXPECT_EQ(0, run.newCount) << c.output;
        EXPECT_EQ(c.output, run.output);
    }
}

// With one group "-cg" is optional; where it is given, it and its numbers leave the line wherever
// they stand.
TEST(GroupOption, RemovesTheOptionAndWhatItConsumed) {
    const DiscoveredGroups one = groupsNumbered({1});
    static const struct {
        std::vector<const char*> words;
        std::vector<std::string> left;
    } cases[] = {
        {{"-cg", "1", "-M", "-qa"}, {"-M", "-qa"}},
        {{"-M", "-qa", "-cg", "1"}, {"-M", "-qa"}},
        {{"-M", "--controller-group", "*", "-qa"}, {"-M", "-qa"}},
        {{"-M", "-q", "-cg", "1x", "-d", "3"}, {"-M", "-q", "-d", "3"}},  // "1x" reads as 1
        {{"-M", "-q", "-cg", " +1", "-d", "3"}, {"-M", "-q", "-d", "3"}},
        {{"-M", "-qa"}, {"-M", "-qa"}},  // one group needs no option
    };
    for (const auto& c : cases) {
        const OptionRun run = runOption(one, c.words);
        EXPECT_EQ("", run.output);
        // Plus one for the program name, which newCount counts and wordsLeft does not.
        EXPECT_EQ(static_cast<std::int32_t>(c.left.size()) + 1, run.newCount);
        EXPECT_EQ(c.left, run.wordsLeft);
        EXPECT_EQ(std::vector<std::uint32_t>{1}, run.selected);
    }
}

TEST(GroupOption, SeveralGroups) {
    const DiscoveredGroups three = groupsNumbered({1, 2, 3});
    OptionRun run = runOption(three, {"-M", "-q"});
    EXPECT_EQ(0, run.newCount);
    EXPECT_EQ(
        "multiple controller groups and no controller group specified\n"
        "--controller-group or -cg option required\n",
        run.output);

    // Numbers keep their command-line order, not discovery order.
    run = runOption(three, {"-cg", "3", "1", "-M", "-qa"});
    EXPECT_EQ((std::vector<std::uint32_t>{3, 1}), run.selected);
    EXPECT_EQ((std::vector<std::string>{"-M", "-qa"}), run.wordsLeft);

    run = runOption(three, {"-M", "-qa", "-cg", "*"});
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3}), run.selected);

    // Duplicates are found at any distance, and the count check comes first: four numbers over
    // three groups report the count, not the repeated 1.
    run = runOption(three, {"-cg", "2", "3", "2", "-M"});
    EXPECT_EQ("duplicate controller group 2\n", run.output);
    run = runOption(three, {"-cg", "1", "3", "3", "-M"});
    EXPECT_EQ("duplicate controller group 3\n", run.output);
    run = runOption(three, {"-cg", "1", "2", "3", "1", "-M"});
    EXPECT_EQ("there were 4 controller groups specified and only 3 exist\n", run.output);
}

// The selection has room for eight numbers; a longer list must be refused, not stored past the end.
TEST(GroupOption, MoreNumbersThanTheSelectionHoldsAreRefused) {
    // Twelve copies of a present number pass the presence check one by one, so only the count
    // check can refuse them.
    const DiscoveredGroups eight = groupsNumbered({1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<const char*> words = {"-cg"};
    for (int i = 0; i < 12; ++i) words.push_back("3");
    words.push_back("-M");
    const OptionRun run = runOption(eight, words);
    EXPECT_EQ(0, run.newCount);
    EXPECT_EQ("there were 12 controller groups specified and only 8 exist\n", run.output);

    // Eight distinct numbers fill the selection exactly and are kept in the order given.
    const OptionRun all = runOption(eight, {"-cg", "8", "7", "6", "5", "4", "3", "2", "1", "-M"});
    EXPECT_EQ((std::vector<std::uint32_t>{8, 7, 6, 5, 4, 3, 2, 1}), all.selected);
}

// "-?" stops parsing before "-cg 2" is read: the selection stays empty and all five words, program
// name included, remain.
TEST(GroupOption, HelpModeSelectsNoGroupAndRemovesNothing) {
    const DiscoveredGroups three = groupsNumbered({1, 2, 3});
    const OptionRun run = runOption(three, {"-M", "-cg", "2", "-?"});
    EXPECT_TRUE(run.helpMode);
    EXPECT_EQ(5, run.newCount);
    EXPECT_EQ("", run.output);
    EXPECT_EQ((std::vector<std::string>{"-M", "-cg", "2", "-?"}), run.wordsLeft);
}

TEST(AutomaticSelection, OnlyAFullQueryWithoutAGroupOption) {
    static const struct {
        std::vector<const char*> words;
        bool wanted;
    } cases[] = {
        {{"vezer", "-M", "-qa"}, true},
        {{"vezer", "--manage", "--query-all", "-v"}, true},
        {{"vezer", "-qa", "-M"}, true},
        {{"vezer", "-M", "-q", "-d", "*"}, false},
        {{"vezer", "-M", "-qa", "-cg", "1"}, false},
        {{"vezer", "--controller-group", "2", "-M", "-qa"}, false},
        {{"vezer", "-C", "-qa"}, false},
        {{"-M", "-qa"}, false},  // the program name is not a word of the command
    };
    // The scan starts at index 1, so in the last case "-M" in slot 0 is ignored and only "-qa" is
    // seen.
    for (const auto& c : cases) {
        EXPECT_EQ(c.wanted,
                  wantsAutomaticGroupSelection(static_cast<std::int32_t>(c.words.size()), c.words.data()))
            << c.words[1];
    }
}

// With %-2d, 2 gets a trailing blank and 12 fills both columns, so both boxes have the same width.
TEST(GroupBanner, NumberLeftAlignedInTwoColumns) {
    EXPECT_EQ("\n\n++++++++++++++++++++++++\n+ Controller Group: 2  +\n++++++++++++++++++++++++\n\n",
              printed([] { printGroupBanner(2); }));
    EXPECT_EQ("\n\n++++++++++++++++++++++++\n+ Controller Group: 12 +\n++++++++++++++++++++++++\n\n",
              printed([] { printGroupBanner(12); }));
}

}  // namespace
