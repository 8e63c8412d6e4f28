// The manual pages: mandoc finds nothing to warn about, and vezer.1 names every option word the tool's
// option tables (and the entry point) take, so that a new option cannot ship undocumented.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "arrays/create_copy_command.h"
#include "arrays/create_options.h"
#include "arrays/split_command.h"
#include "arrays/transform_command.h"
#include "cli/top_level_table.h"
#include "manage/manage_options.h"
#include "monitor/follow_settings.h"
#include "support/process_runner.h"

namespace {

const std::string kManualFolder = VEZER_SOURCE_DIR "/docs/man/";

testsupport::ProcessResult runMandoc(const std::vector<std::string>& words) {
    testsupport::ProcessOptions options;
    options.argv = {MANDOC_PROGRAM};
    options.argv.insert(options.argv.end(), words.begin(), words.end());
    return testsupport::runProcess(options);
}

// The page as a reader sees it, split into words at blanks and at the punctuation around options.
std::set<std::string> renderedWords(const std::string& page) {
    const auto result = runMandoc({"-T", "ascii", "-O", "width=200", kManualFolder + page});
    EXPECT_EQ(0, result.exitStatus) << result.standardError;
    std::string text;
    // mandoc writes bold and underlined letters as "letter, backspace, letter": keep the last one.
    for (char c : result.standardOutput) {
        if (c == '\b') {
            if (!text.empty()) text.pop_back();
        } else {
            text.push_back(c);
        }
    }
    std::set<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == '\n' || c == '\t' || c == ',' || c == '(' || c == ')' || c == '[' || c == ']' ||
            c == '|') {
            if (!word.empty()) words.insert(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    return words;
}

TEST(ManualPages, MandocFindsNoWarning) {
    ASSERT_STRNE("", MANDOC_PROGRAM) << "mandoc is not installed (scripts/setup test installs it)";
    for (const char* page : {"vezer.1", "rorudo-sim.1"}) {
        const auto result = runMandoc({"-T", "lint", "-W", "warning", kManualFolder + page});
        EXPECT_EQ(0, result.exitStatus) << page;
        EXPECT_EQ("", result.standardOutput + result.standardError) << page;
    }
}

TEST(ManualPages, VezerPageNamesEveryOptionWord) {
    ASSERT_STRNE("", MANDOC_PROGRAM) << "mandoc is not installed (scripts/setup test installs it)";
    const std::set<std::string> words = renderedWords("vezer.1");
    const struct {
        const char* name;
        const OptionTable* table;
    } tables[] = {
        {"top-level", &kTopLevelTable},   {"manage", &kManageOptionTable},        {"create", &kCreateOptionTable},
        {"create-copy", &kCopyOptionTable}, {"transform", &kTransformOptionTable}, {"split", &kSplitOptionTable},
        {"follow", &kFollowOptionTable},
    };
    for (const auto& t : tables) {
        for (int i = 0; i < t.table->count; ++i) {
            for (const char* word : {t.table->entries[i].shortName, t.table->entries[i].longName}) {
                if (word == nullptr) continue;  // an option with a long name only ("--state")
                EXPECT_TRUE(words.count(word)) << t.name << " option " << word << " is missing from vezer.1";
            }
        }
    }
    // The words the entry point and the delete command read without a table.
    for (const char* word :
         {"-cg", "--controller-group", "-na", "--no-ask", "--json", "--metrics", "--health", "--version"}) {
        EXPECT_TRUE(words.count(word)) << word << " is missing from vezer.1";
    }
}

}  // namespace
