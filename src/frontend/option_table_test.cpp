/*
 * Tests option lookup and the help listing. lookupOption matches a word exactly against each
 * entry's short and long names, and returns the table's not-found id otherwise. It records ids in
 * a process-wide seen set, so a second use of an id returns kDuplicateOption and prints a message.
 */
#include "frontend/option_table.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/output.h"
#include "support/console_capture.h"

namespace {

// Entries with both names, with no long name and with no short name; id 70 lies past the ids the
// seen set records.
const OptionEntry kSample[] = {
    {"-a", "--array", 1, "Array list"},
    {"-ca", "--cache-array", 9, "Sets an arrays cache attributes"},
    {"-x", nullptr, 70, "An id beyond the seen-set"},
    {nullptr, "--only-long", 12, "No short name"},
};
// 48 is returned for any word that no entry matches.
const OptionTable kSampleTable = makeOptionTable(kSample, 48);

// Runs body with standard output sent to a file, and returns what was printed.
template <typename Body>
std::string capturePrinted(Body body) {
    testsupport::ConsoleCapture capture;
    body();
    return capture.text();
}

TEST(LookupOption, MatchesShortThenLongNameExactly) {
    static const struct {
        const char* word;
        std::int32_t id;
    } cases[] = {
        {"-a", 1},     {"--array", 1},  {"-ca", 9},    {"--cache-array", 9}, {"--only-long", 12},
        {"-A", 48},    {"--Array", 48}, {"-c", 48},    {"--array=1", 48},    {"-a1", 48},
        {"--arr", 48}, {"", 48},        {nullptr, 48},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or "--array" after "-a" would be a duplicate of id 1.
        clearSeenOptions();
        EXPECT_EQ(c.id, lookupOption(kSampleTable, c.word)) << (c.word ? c.word : "(null)");
    }
}

TEST(LookupOption, SecondUseOfAnIdIsADuplicateWithItsMessage) {
    clearSeenOptions();
    std::int32_t first = 0, second = 0, other = 0;
    const std::string printed = capturePrinted([&] {
        first = lookupOption(kSampleTable, "-a");
        second = lookupOption(kSampleTable, "--array");
        other = lookupOption(kSampleTable, "-ca");
    });
    EXPECT_EQ(1, first);
    EXPECT_EQ(kDuplicateOption, second);
    EXPECT_EQ(9, other);
    // The message quotes the word of the second use, not the name that first claimed the id.
    EXPECT_EQ("duplicate argument <--array>\n", printed);
}

TEST(LookupOption, SeenSetIsSharedByAllTablesAndClearedOnRequest) {
    clearSeenOptions();
    EXPECT_EQ(1, lookupOption(kSampleTable, "-a"));
    // Id 1 is "--only-short" in a second table: the same flag.
    static const OptionEntry other[] = {{"-o", "--only-short", 1, "Another table's id 1"}};
    std::int32_t again = 0;
    // The set holds ids only, so another table's "-o" is a second use of id 1.
    capturePrinted([&] { again = lookupOption(makeOptionTable(other, 1), "-o"); });
    EXPECT_EQ(kDuplicateOption, again);
    clearSeenOptions();
    EXPECT_EQ(1, lookupOption(makeOptionTable(other, 1), "-o"));
}

TEST(LookupOption, IdsBeyondTheSeenSetAreNeverDuplicates) {
    clearSeenOptions();
    EXPECT_EQ(70, lookupOption(kSampleTable, "-x"));
    EXPECT_EQ(70, lookupOption(kSampleTable, "-x"));
    EXPECT_FALSE(isOptionSeen(70));
    EXPECT_FALSE(isOptionSeen(-1));
}

// The help words every command shares: exact and case-sensitive, as the option lookup compares.
TEST(HelpWord, OnlyTheTwoExactWords) {
    EXPECT_TRUE(isHelpWord("-?"));
    EXPECT_TRUE(isHelpWord("--help"));
    for (const char* word : {"-h", "--HELP", "-?x", "--help ", "?", "", "-", "--hel"})
        EXPECT_FALSE(isHelpWord(word)) << word;
    EXPECT_FALSE(isHelpWord(nullptr));
}

TEST(PrintOptionTable, PercentSInAHelpTextContinuesUnderTheHelpColumn) {
    static const OptionEntry entries[] = {
        {"-ns", "--no-sync", 18, "If set no backgound sync of redundant types will be\n%s performed"},
        {"-p", "--priority", 23, "100% sure, %d stays as written"},
    };
    // Short names pad to "-ns" and long names to "--priority", then " - " follows, which puts the
    // help text at column 17. A leading "%s" on a continuation line becomes those 17 spaces, and
    // other percent signs print as written.
    const std::string printed = capturePrinted([] { printOptionTable(makeOptionTable(entries, 28)); });
    EXPECT_EQ(
        "-ns --no-sync  - If set no backgound sync of redundant types will be\n"
        "                 performed\n"
        "-p  --priority - 100% sure, %d stays as written\n",
        printed);
}

}  // namespace
