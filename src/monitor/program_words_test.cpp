/*
 * Checks splitProgramWords on blanks, quoting and the seven-word limit, comparing each result as a
 * list of strings.
 */
#include "monitor/program_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns the words as strings whatever the split returned, so a refused line still shows the
// seven words kept; fits, when given, receives that result.
std::vector<std::string> wordsOf(const char* line, bool* fits = nullptr) {
    ProgramWords words;
    const bool ok = splitProgramWords(line, &words);
    if (fits != nullptr) *fits = ok;
    return std::vector<std::string>(words.words, words.words + words.count);
}

using Words = std::vector<std::string>;

TEST(ProgramWords, BlanksSeparateAndQuotesHoldAWord) {
    static const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"/usr/bin/notify  alpha beta ", {"/usr/bin/notify", "alpha", "beta"}},
        {"", {}},
        {"   ", {}},
        // A planted "/opt/my" must not be what runs.
        {"\"/opt/my tools/notify\" --now", {"/opt/my tools/notify", "--now"}},
        {"\"C:\\Program Files\\acme\\notify.exe\"", {"C:\\Program Files\\acme\\notify.exe"}},
        {"/bin/x \"two words\" last", {"/bin/x", "two words", "last"}},
        {"\"\" after", {"", "after"}},
        {"\"/opt/unclosed quote", {"/opt/unclosed quote"}},
        {"/bin/x a\"b c", {"/bin/x", "a\"b", "c"}},  // a quote inside a word is an ordinary character
    };
    for (const auto& c : cases) EXPECT_EQ(wordsOf(c.line), c.words) << c.line;
}

TEST(ProgramWords, MoreThanSevenWordsAreRefused) {
    bool fits = false;
    // Seven words, exactly the limit, fit.
    EXPECT_EQ(wordsOf("/bin/x 1 2 3 4 5 6", &fits).size(), 7u);
    EXPECT_TRUE(fits);
    // Eight words: the eighth is dropped and the split reports false.
    EXPECT_EQ(wordsOf("/bin/x 1 2 3 4 5 6 7", &fits).size(), 7u);
    EXPECT_FALSE(fits);
    // The quoted "6 7" counts as one word, so seven words in all fit.
    EXPECT_EQ(wordsOf("\"/bin/x\" 1 2 3 4 5 \"6 7\"", &fits).back(), "6 7");
    EXPECT_TRUE(fits);
}

}  // namespace
