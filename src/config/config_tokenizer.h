// Reads the configuration text one token at a time. Blanks, line feeds and carriage returns separate
// tokens; a token that begins with "^" runs to the next "^" and may hold any of them; a leading "{" is
// dropped from a token.
#pragma once

#include <cstdint>

struct ConfigTokenizer {
    const char* text = nullptr;  // the text; it ends at its first NUL or after textLength bytes
    std::uint32_t textLength = 0;
    std::uint32_t position = 0;       // read position, just after the last consumed separator
    char* token = nullptr;            // receives each token, NUL-terminated
    std::uint32_t tokenCapacity = 0;  // bytes at token, terminator included; must be at least 1
    char separators[3] = {};
};

// Points tokenizer at text and token (tokenCapacity bytes) and rewinds it.
void startConfigTokenizer(ConfigTokenizer* tokenizer, const char* text, std::uint32_t textLength, char* token,
                          std::uint32_t tokenCapacity);

// Takes the next token and returns tokenizer->token holding it, or null at the end of the text. A token
// longer than the token buffer is cut to fit; the read position still moves past all of it.
const char* nextConfigToken(ConfigTokenizer* tokenizer);
