/*
 * Splits a bounded text into tokens by moving a read position forward and copying each token into
 * the caller's buffer. Each nextConfigToken call restores the blank, line feed and carriage return
 * separators and skips any run of them. When a token opens with a caret, it sets all three
 * separators to the caret, so only a closing caret or the end of the text stops that token.
 */
#include "config/config_tokenizer.h"

#include <cstring>

namespace {

bool atEnd(const ConfigTokenizer& t) {
    // The length is tested first, so a null text is never read: startConfigTokenizer gives it
    // length 0.
    return t.position >= t.textLength || t.text[t.position] == '\0';
}

bool isSeparator(const ConfigTokenizer& t, char c) {
    return c == t.separators[0] || c == t.separators[1] || c == t.separators[2];
}

void setSeparators(ConfigTokenizer* t, char a, char b, char c) {
    t->separators[0] = a;
    t->separators[1] = b;
    t->separators[2] = c;
}

}  // namespace

void startConfigTokenizer(ConfigTokenizer* tokenizer, const char* text, std::uint32_t textLength, char* token,
                          std::uint32_t tokenCapacity) {
    tokenizer->text = text;
    tokenizer->textLength = text == nullptr ? 0 : textLength;
    tokenizer->position = 0;
    tokenizer->token = token;
    tokenizer->tokenCapacity = tokenCapacity;
    setSeparators(tokenizer, '\n', '\r', ' ');
}

const char* nextConfigToken(ConfigTokenizer* tokenizer) {
    ConfigTokenizer& t = *tokenizer;
    if (t.token == nullptr || t.tokenCapacity == 0) return nullptr;
    setSeparators(&t, '\n', '\r', ' ');
    while (!atEnd(t) && isSeparator(t, t.text[t.position])) ++t.position;
    if (atEnd(t)) return nullptr;

    if (t.text[t.position] == '^') {
        // A quoted token: only the closing "^" ends it, so it may hold blanks and line breaks.
        ++t.position;
        setSeparators(&t, '^', '^', '^');
    }
    const std::uint32_t start = t.position;
    while (!atEnd(t) && !isSeparator(t, t.text[t.position])) ++t.position;
    std::uint32_t length = t.position - start;
    if (!atEnd(t)) ++t.position;  // consume the separator

    const char* begin = t.text + start;
    // The brace is dropped after an opening caret too, so "^{Disk^" yields "Disk".
    if (length > 0 && begin[0] == '{') {
        ++begin;
        --length;
    }
    // With capacity 4, "abcdefgh" becomes "abc" plus the terminator.
    if (length > t.tokenCapacity - 1) length = t.tokenCapacity - 1;
    std::memcpy(t.token, begin, length);
    t.token[length] = '\0';
    return t.token;
}
