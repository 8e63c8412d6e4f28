// The one check of UTF-8 sequences for the writers of text that must be valid UTF-8 (JSON, metrics).
#pragma once

#include <cstddef>
#include <string_view>

// The length of the valid UTF-8 sequence at text[at] (1 for an ASCII byte), or 0 when the bytes there are
// not one: overlong forms, surrogates, values beyond U+10FFFF and sequences cut by the end are not valid.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);
