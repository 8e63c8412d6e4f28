/*
 * Checks the tokenizer on a table of texts through tokensOf, which collects each token until the
 * null result. It also checks a text with no terminator and a token longer than its buffer.
 */
#include "config/config_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> tokensOf(const std::string& text, std::uint32_t tokenCapacity = 256) {
    std::vector<char> token(tokenCapacity);
    ConfigTokenizer t;
    startConfigTokenizer(&t, text.data(), static_cast<std::uint32_t>(text.size()), token.data(),
                         tokenCapacity);
    std::vector<std::string> out;
    for (const char* p = nextConfigToken(&t); p != nullptr; p = nextConfigToken(&t)) {
        out.emplace_back(p);
        // Each returned token moves the position by at least one byte, so more than size + 1
        // tokens means the position stopped moving.
        if (out.size() > text.size() + 1) break;  // a tokenizer that never ends
    }
    return out;
}

TEST(ConfigTokenizer, SplitsTokensAsTheTextIsWritten) {
    // In the embedded-NUL case the NUL ends the text although the length reaches past it, and "{"
    // alone gives one empty token.
    const struct {
        std::string text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"NM: ^My Array^ HD: 3", {"NM:", "My Array", "HD:", "3"}},
        {"{Disk", {"Disk"}},
        {"TY: ^{Disk^", {"TY:", "Disk"}},
        {"A\r\nB  \n C\n", {"A", "B", "C"}},
        {"DP: ^^ X", {"DP:", "", "X"}},
        {"DP: ^two\nlines^Y", {"DP:", "two\nlines", "Y"}},
        {"MO: ^unclosed text", {"MO:", "unclosed text"}},
        {"^", {""}},
        {"", {}},
        {" \n\r ", {}},
        {std::string("A B\0C D", 7), {"A", "B"}},
        {"{", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.tokens, tokensOf(c.text)) << c.text;
}

TEST(ConfigTokenizer, StopsAtTheTextLengthWithoutATerminator) {
    const char text[4] = {'A', ' ', 'B', 'C'};  // no NUL anywhere
    char token[8];
    ConfigTokenizer t;
    startConfigTokenizer(&t, text, sizeof text, token, sizeof token);
    EXPECT_STREQ("A", nextConfigToken(&t));
    // The second token ends at textLength 4 with no separator after it; later calls keep returning
    // null.
    EXPECT_STREQ("BC", nextConfigToken(&t));
    EXPECT_EQ(nullptr, nextConfigToken(&t));
    EXPECT_EQ(nullptr, nextConfigToken(&t));
}

TEST(ConfigTokenizer, CutsATokenLongerThanItsBuffer) {
    // The cut token still moves the position past "defgh", so "xy" follows.
    EXPECT_EQ((std::vector<std::string>{"abc", "xy"}), tokensOf("abcdefgh xy", 4));
}

}  // namespace
