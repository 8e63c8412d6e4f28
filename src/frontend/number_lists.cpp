/*
 * Reads the numbers in command words. A lenient signed read decides where a number list ends, and
 * stricter readers judge a whole word or its leading digits. In a list, a word that begins with a
 * number must then pass the rule's digit and range checks, and each value is stored within the
 * target's capacity. A failed list read prints its rule's message.
 */
#include "frontend/number_lists.h"

#include <climits>
#include <cstring>

#include "frontend/output.h"

bool beginsWithNumber(const char* word, long long* value) {
    if (word == nullptr) return false;
    const char* at = word;
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\f' || *at == '\v') ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    if (*at < '0' || *at > '9') return false;
    // Growth stops once magnitude passes INT_MAX, so it never exceeds about ten times INT_MAX and
    // the long long cannot overflow: "99999999999" stops at 9999999999.
    long long magnitude = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        // Held to the int range, so that a long run of digits reads as a number that is out of range.
        if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (*at - '0');
    }
    // Any larger magnitude becomes exactly 2147483648, so a negative overflow gives INT_MIN and a
    // positive one gives a value that any int range check refuses.
    if (magnitude > INT_MAX) magnitude = static_cast<long long>(INT_MAX) + 1;
    *value = negative ? -magnitude : magnitude;
    return true;
}

bool readLeadingInt(const char* word, int* value) {
    long long number = 0;
    if (!beginsWithNumber(word, &number)) return false;
    *value = number > INT_MAX ? INT_MAX : static_cast<int>(number);
    return true;
}

bool isDigitWord(const char* word, int maxDigits) {
    if (word == nullptr) return false;
    const std::size_t length = std::strlen(word);
    // The limit counts every character, leading zeros included: "07" passes a limit of two, "007"
    // does not.
    if (length == 0 || length > static_cast<std::size_t>(maxDigits)) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (word[i] < '0' || word[i] > '9') return false;
    return true;
}

bool hasOnlyDigits(const char* word) {
    if (word == nullptr) return false;
    for (const char* at = word; *at != '\0'; ++at)
        if (*at < '0' || *at > '9') return false;
    return true;
}

bool readLeadingUnsigned(const char* word, std::uint32_t* value) {
    if (word == nullptr || *word < '0' || *word > '9') return false;
    std::uint64_t total = 0;
    for (; *word >= '0' && *word <= '9'; ++word) {
        total = total * 10 + static_cast<std::uint64_t>(*word - '0');
        // Checked after each digit, so the 64-bit total stays below ten times UINT32_MAX plus 9;
        // leading zeros add nothing, so a long run of them still reads.
        if (total > UINT32_MAX) return false;
    }
    *value = static_cast<std::uint32_t>(total);
    return true;
}

bool readDigitWord(const char* word, int* value) {
    if (word == nullptr || *word == '\0') return false;
    long long number = 0;
    for (const char* at = word; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9') return false;
        number = number * 10 + (*at - '0');
        if (number > INT_MAX) return false;
    }
    *value = static_cast<int>(number);
    return true;
}

bool readHexWord(const char* word, int maxDigits, std::uint64_t* value) {
    if (word == nullptr) return false;
    const std::size_t length = std::strlen(word);
    // Past 16 digits the shifts would drop high bits, so the word is refused whatever maxDigits
    // allows.
    if (length == 0 || length > static_cast<std::size_t>(maxDigits) || length > 16) return false;
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = word[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        number = (number << 4) | digit;
    }
    *value = number;
    return true;
}

bool appendNumber(const NumberListRule& rule, NumberListTarget target, int value) {
    if (*target.count >= target.capacity) {
        print("%s", rule.capacityMessage);
        return false;
    }
    target.values[(*target.count)++] = value;
    return true;
}

NumberListResult readNumberList(const NumberListRule& rule, std::int32_t count, const char* const* words,
                                std::int32_t option, NumberListTarget target, std::int32_t* next) {
    *target.count = 0;
    std::int32_t at = option + 1;
    if (at >= count) {
        print("%s", rule.missingMessage);
        return NumberListResult::kFailed;
    }
    // "*" counts only as the first word after the option; the list stays empty for the caller to
    // fill.
    if (std::strcmp(words[at], "*") == 0) {
        *next = at + 1;
        return NumberListResult::kAll;
    }
    long long number = 0;
    for (; at < count && beginsWithNumber(words[at], &number); ++at) {
        const char* word = words[at];
        // A word that begins with a number but is not plain digits within the limit, such as "3x"
        // or "-1", fails the whole read instead of ending the list.
        if (!isDigitWord(word, rule.maxDigits) || number < rule.minimum) {
            print(rule.badMessage, word);
            return NumberListResult::kFailed;
        }
        if (number > rule.maximum) {
            if (rule.rangeMessage != nullptr)
                print(rule.rangeMessage, static_cast<int>(number));
            else
                print(rule.badMessage, word);
            return NumberListResult::kFailed;
        }
        if (!appendNumber(rule, target, static_cast<int>(number))) return NumberListResult::kFailed;
    }
    // The list can end at once when the next word is another option. That empty list fails only
    // when the rule has an empty message; otherwise it returns kNumbers with count 0.
    if (*target.count == 0 && rule.emptyMessage != nullptr) {
        print("%s", rule.emptyMessage);
        return NumberListResult::kFailed;
    }
    *next = at;
    return NumberListResult::kNumbers;
}
