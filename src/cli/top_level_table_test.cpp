/*
 * Checks kTopLevelTable through the shared option-table functions: each word maps to its id,
 * matching is case-sensitive, and the printed table lines up short words, long words and texts in
 * columns.
 */
#include "cli/top_level_table.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/option_table.h"
#include "support/console_capture.h"

namespace {

// Takes a plain function pointer, so only a lambda with no captures can be passed. The body's
// result comes back through result while the capture collects what was printed.
std::string capturePrinted(void (*body)(int*), int* result) {
    testsupport::ConsoleCapture capture;
    body(result);
    return capture.text();
}

TEST(LookupOption, TopLevelWordsAndTheirIds) {
    static const struct {
        const char* word;
        std::int32_t id;
    } cases[] = {
        {"-?", 10}, {"--help", 10},       {"-log", 9}, {"--log-file", 9}, {"-M", 1},  {"--manage", 1},
        {"-C", 2},  {"--create", 2},      {"-D", 3},   {"--delete", 3},   {"-T", 4},  {"--transform", 4},
        {"-S", 5},  {"--split", 5},       {"-F", 6},   {"--follow", 6},   {"-CP", 7}, {"--copy", 7},
        {"-CC", 8}, {"--create-copy", 8}, {"-m", 48},  {"--Manage", 48},  {"-c", 48}, {"-cc", 48},
    };
    // Matching is exact and case-sensitive: "-m", "--Manage", "-c" and "-cc" all yield 48,
    // kTopLevelNotFound.
    for (const auto& c : cases) {
        // The seen options are reset before each lookup so that every case starts from the same
        // state.
        clearSeenOptions();
        EXPECT_EQ(c.id, lookupOption(kTopLevelTable, c.word)) << c.word;
    }
}

TEST(PrintOptionTable, TopLevelTableInColumnsOfFourAndThirteen) {
    int result = 0;
    const std::string printed =
        capturePrinted([](int* r) { *r = printOptionTable(kTopLevelTable); }, &result);
    EXPECT_EQ(1, result);
    // The short word takes four columns and a blank, the long word thirteen (the width of
    // --create-copy) followed by " - ". The blank line comes from the log entry's own line feed.
    EXPECT_EQ(
        "-?   --help        - Help for commands, option -? for specific command help\n"
        "-log --log-file    - Print output to file\n"
        "\n"
        "-M   --manage      - Manage controllers, arrays and disks commands\n"
        "-C   --create      - Create array command\n"
        "-D   --delete      - Deletes an array\n"
        "-T   --transform   - Transform array command\n"
        "-S   --split       - Split mirror command\n"
        "-F   --follow      - Follow or monitor arrays and disks\n"
        "-CP  --copy        - Copy array\n"
        "-CC  --create-copy - Create and Copy to newly Created array\n",
        printed);
}

}  // namespace
