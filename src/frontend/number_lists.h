// The number lists every command takes ("-a 1 2", "-d *", ...): after the option word comes either the
// single word "*" or one or more numbers, each its own word. The list ends at the first word that does
// not begin with a number; that word is the next option. Each number must also pass the list's digit and
// range rules, so "3x" or "010" is refused rather than read as 3 or 10.
#pragma once

#include <cstdint>

// What one kind of list accepts and what it says when it does not. Messages are printed with print().
struct NumberListRule {
    const char* missingMessage;   // the option is the last word: "-a or --array missing array list\n"
    const char* emptyMessage;     // no number follows; null: an empty list is accepted silently
    const char* badMessage;       // "%s" takes the word: too many digits, other characters, below minimum
    int maxDigits;                // a number is 1..maxDigits decimal digits and nothing else
    int minimum;                  // smaller numbers get badMessage
    int maximum;                  // larger numbers get rangeMessage, or badMessage when that is null
    const char* rangeMessage;     // "%d" takes the number; may be null
    const char* capacityMessage;  // more numbers than the list holds
};

// Where a list is stored: count numbers of values, at most capacity.
struct NumberListTarget {
    int* values;
    int* count;
    int capacity;
};

enum class NumberListResult {
    kNumbers,  // the numbers were stored (possibly none, when the rule accepts an empty list)
    kAll,      // the word was "*": the caller stores the whole set with appendNumber
    kFailed,   // a message was printed
};

// Reads the list that follows words[option] (words[0..count) are the command's words). Starts the target
// afresh, stores the numbers read and sets *next to the index of the first word after the list.
[[nodiscard]] NumberListResult readNumberList(const NumberListRule& rule, std::int32_t count,
                                              const char* const* words, std::int32_t option,
                                              NumberListTarget target, std::int32_t* next);

// Appends value; prints the rule's capacity message and returns false when the target is full.
[[nodiscard]] bool appendNumber(const NumberListRule& rule, NumberListTarget target, int value);

// Whether word begins with a number: reading it as a signed decimal integer succeeds (leading blanks and
// a sign allowed, anything may follow the digits: "2x" reads 2). *value gets the number read; a magnitude
// beyond the int range reads as one past INT_MAX (2147483648, or INT_MIN when negative), so that a range
// check refuses it.
[[nodiscard]] bool beginsWithNumber(const char* word, long long* value);

// The same reading held at the ends of the int range instead ("99999999999" reads INT_MAX), as the group
// option takes its numbers.
[[nodiscard]] bool readLeadingInt(const char* word, int* value);

// Whether word is 1..maxDigits decimal digits and nothing else.
bool isDigitWord(const char* word, int maxDigits);

// Whether word holds nothing but decimal digits; the empty word does too (callers that need a digit say
// so with a message of their own). False for null.
bool hasOnlyDigits(const char* word);

// Whether word begins with a decimal digit (no blank, no sign) and the digits up to the first other
// character fit 32 bits unsigned: "007x" reads 7, "4294967296" is refused. *value is set only on success.
[[nodiscard]] bool readLeadingUnsigned(const char* word, std::uint32_t* value);

// Whether word is decimal digits and nothing else, as many as it has, with a value of at most INT_MAX;
// *value gets it ("007" reads 7).
[[nodiscard]] bool readDigitWord(const char* word, int* value);

// Whether word is 1..maxDigits hexadecimal digits (either case) and nothing else; *value gets them. At
// most 16 digits fit.
[[nodiscard]] bool readHexWord(const char* word, int maxDigits, std::uint64_t* value);
