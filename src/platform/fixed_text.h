// The one bounded copy of text into a fixed-size field, for every layer (the platform backends too).
#pragma once

#include <cstddef>

// Copies text into out, a field of capacity bytes: at most capacity - 1 characters, stopping at the first
// NUL, and always terminated. Reads no byte of text past capacity - 1, so text may be a fixed-width field
// that is not terminated. Returns the number of characters copied; capacity 0 writes nothing.
inline std::size_t KX_CopyFixedText(char* out, std::size_t capacity, const char* text) {
    if (capacity == 0) return 0;
    std::size_t length = 0;
    if (text != nullptr)
        for (; length + 1 < capacity && text[length] != '\0'; ++length) out[length] = text[length];
    out[length] = '\0';
    return length;
}
