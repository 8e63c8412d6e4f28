/*
 * Reads and writes follow mode's state file. readFollowStateFile reads at most a little over
 * kFollowStateFileLimit bytes and hands them to parseFollowState. That function checks the header
 * line and then each "group G next N" line into a local FollowState, and copies it to the caller
 * only when every line parsed. writeFollowStateFile formats the state, writes it through
 * fileCreateBeside and finishes with fileCommit.
 */
#include "monitor/follow_state.h"

#include <cstring>

#include "platform/platform.h"

namespace {

constexpr char kHeader[] = "vezer follow state 1";

// One line of text[*at..length), without its line feed, moving *at past it; false when the text ends
// before a line feed.
bool nextLine(const char* text, std::size_t length, std::size_t* at, std::string* line) {
    // memchr searches only the bytes after *at. Text whose last line has no line feed yields
    // false, so a cut-off file is refused. For "ab\nc", the first call gives "ab" with *at = 3,
    // and the second finds no line feed.
    const void* end = std::memchr(text + *at, '\n', length - *at);
    if (end == nullptr) return false;
    const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(end) - text);
    line->assign(text + *at, stop - *at);
    *at = stop + 1;
    return true;
}

// Reads the decimal digits at text[*at...] into a 32-bit value, as the writer writes them; false for no
// digit, a leading zero or an overflow.
bool readNumber(const std::string& text, std::size_t* at, std::uint32_t* value) {
    std::uint64_t number = 0;
    const std::size_t start = *at;
    for (; *at < text.size() && text[*at] >= '0' && text[*at] <= '9'; ++*at) {
        number = number * 10 + static_cast<std::uint64_t>(text[*at] - '0');
        // The number is checked after each digit, in 64 bits, so 4294967296 is refused as soon as
        // its tenth digit is added, before it can wrap.
        if (number > 0xFFFFFFFFull) return false;
    }
    *value = static_cast<std::uint32_t>(number);
    // No digit at all, or a "0" followed by more digits ("043"), is refused, while a single "0" is
    // accepted. *value is set even on false, and callers then discard it.
    return *at > start && !(text[start] == '0' && *at - start > 1);
}

bool expect(const std::string& text, std::size_t* at, const char* word) {
    const std::size_t length = std::strlen(word);
    if (text.compare(*at, length, word) != 0) return false;
    *at += length;
    return true;
}

// "group G next N"
bool parseGroupLine(const std::string& line, FollowState* state) {
    std::size_t at = 0;
    std::uint32_t group = 0;
    std::uint32_t next = 0;
    // Requiring at to reach the end refuses anything after the number: a trailing blank, a
    // carriage return, or a NUL inside the line.
    if (!expect(line, &at, "group ") || !readNumber(line, &at, &group) || !expect(line, &at, " next ") ||
        !readNumber(line, &at, &next) || at != line.size())
        return false;
    // Group numbers 8 and above fall outside the arrays, and a repeated group is refused rather
    // than overwritten.
    if (group >= kFollowStateGroups || state->known[group]) return false;
    state->known[group] = true;
    state->next[group] = next;
    return true;
}

}  // namespace

bool FollowState::operator==(const FollowState& other) const {
    for (int i = 0; i < kFollowStateGroups; ++i) {
        // next is compared only for known groups, so the values left in unknown slots never make
        // two states differ.
        if (known[i] != other.known[i] || (known[i] && next[i] != other.next[i])) return false;
    }
    return true;
}

FollowStateRead parseFollowState(const char* text, std::size_t length, FollowState* state) {
    // An empty file is reported apart from a malformed one.
    if (length == 0) return FollowStateRead::kEmpty;
    FollowState read;
    std::size_t at = 0;
    std::string line;
    // The header must match exactly, so a "\r\n" ending leaves "\r" in the line and the file is
    // refused.
    if (!nextLine(text, length, &at, &line) || line != kHeader) return FollowStateRead::kGarbage;
    while (at < length) {
        if (!nextLine(text, length, &at, &line) || !parseGroupLine(line, &read))
            return FollowStateRead::kGarbage;
    }
    *state = read;
    return FollowStateRead::kRead;
}

std::string formatFollowState(const FollowState& state) {
    std::string text = std::string(kHeader) + "\n";
    for (int i = 0; i < kFollowStateGroups; ++i) {
        // Only known groups are written, in ascending order, so an all-unknown state is the header
        // line alone.
        if (state.known[i])
            text += "group " + std::to_string(i) + " next " + std::to_string(state.next[i]) + "\n";
    }
    return text;
}

FollowStateRead readFollowStateFile(const char* path, FollowState* state) {
    platform::File* file = platform::fileOpen(path, platform::FileMode::kRead);
    if (file == nullptr) return FollowStateRead::kMissing;
    std::string text;
    char chunk[1024];
    long got = 0;
    // Reading stops once the text is over the limit, so at most one 1024-byte chunk past it is
    // held before the file is refused. A negative got means a read error.
    while (text.size() <= kFollowStateFileLimit && (got = platform::fileRead(file, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(got));
    platform::fileClose(file);
    if (got < 0 || text.size() > kFollowStateFileLimit) return FollowStateRead::kGarbage;
    return parseFollowState(text.data(), text.size(), state);
}

bool writeFollowStateFile(const char* path, const FollowState& state) {
    const std::string text = formatFollowState(state);
    platform::File* file = platform::fileCreateBeside(path);
    if (file == nullptr) return false;
    if (platform::fileWrite(file, text.data(), text.size()) != static_cast<long>(text.size())) {
        platform::fileClose(file);  // removes the unfinished file
        return false;
    }
    // Whether the new file replaces path depends on fileCommit, and its result is the function's
    // result.
    return platform::fileCommit(file);
}
