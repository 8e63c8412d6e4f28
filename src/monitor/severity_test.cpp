/*
 * Checks the three severity mappings case by case, including out-of-range numbers and indexes, and
 * that renderer numbers survive the trip through a line code.
 */
#include "monitor/severity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Severity, CodesByNumber) {
    static const struct {
        int number;
        const char* code;
    } cases[] = {{0, "??"}, {1, "VL"}, {2, "IN"},  {3, "WA"},   {4, "CR"},
                 {5, "LG"}, {6, "!!"}, {-1, "!!"}, {1000, "!!"}};
    for (const auto& c : cases) EXPECT_STREQ(severityCode(c.number), c.code) << c.number;
}

TEST(Severity, IndexFromCodeAcceptsOnlyTheFiveLineCodes) {
    static const struct {
        const char* code;
        int index;
    } cases[] = {{"VL", 0},  {"IN", 1},  {"WA", 2},  {"CR", 3},  {"LG", 4},
                 {"??", -1}, {"!!", -1}, {"vl", -1}, {"CX", -1}, {"\0\0", -1}};
    // Lower-case "vl" and the NUL pair show that the match is exact, byte by byte.
    for (const auto& c : cases) EXPECT_EQ(severityIndexFromCode(c.code[0], c.code[1]), c.index) << c.code;
}

TEST(Severity, NamesByIndex) {
    static const struct {
        int index;
        const char* name;
    } cases[] = {{0, "Very Low"}, {1, "Informational"}, {2, "Warning"}, {3, "Critical"},
                 {4, "Fatal"},    {5, "Unknown"},       {6, "Unknown"}, {-1, "Unknown"}};
    // Indexes 5, 6 and -1 all give "Unknown" through the range check.
    for (const auto& c : cases) EXPECT_STREQ(SeverityName(c.index), c.name) << c.index;
}

TEST(Severity, RendererNumbersRoundTripThroughLineCodes) {
    // Each code maps back to its number minus one, e.g. 3 gives "WA" and index 2.
    for (int number = kSeverityVeryLow; number <= kSeverityCritical; ++number) {
        const char* code = severityCode(number);
        EXPECT_EQ(severityIndexFromCode(code[0], code[1]), number - 1) << number;
    }
}

}  // namespace
