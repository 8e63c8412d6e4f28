// Follow mode's state file ("--state FILE"): for each controller group, the sequence number of the next
// event to read, i.e. the one after the last event handled. Written after every poll cycle that moved a
// number on, always whole (a new file beside it, made durable, then renamed over it), so that a
// restart continues where the last run stopped and never sends an event twice or skips one.
//
//   vezer follow state 1
//   group 0 next 43
//   group 2 next 7
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kFollowStateGroups = 8;
// A state file is a few short lines; a larger file is not one.
inline constexpr std::size_t kFollowStateFileLimit = 4096;

struct FollowState {
    bool known[kFollowStateGroups] = {};
    std::uint32_t next[kFollowStateGroups] = {};

    bool operator==(const FollowState& other) const;
};

enum class FollowStateRead {
    kRead,     // state holds the file's numbers
    kMissing,  // no such file
    kEmpty,    // the file holds nothing
    kGarbage,  // the file is not a state file (or not whole): nothing of it is used
};

// Parses a state file's text (length bytes, need not be terminated): the first line exactly
// "vezer follow state 1", then one line "group G next N" for each group G (0-7, each at most once; N
// unsigned 32-bit decimal), every line ended by a line feed. Fills state only on kRead.
[[nodiscard]] FollowStateRead parseFollowState(const char* text, std::size_t length, FollowState* state);

// The text of a state file for state.
std::string formatFollowState(const FollowState& state);

// Reads the file at path (kMissing when it cannot be opened; kGarbage when it is larger than
// kFollowStateFileLimit or does not parse).
[[nodiscard]] FollowStateRead readFollowStateFile(const char* path, FollowState* state);

// Writes state to path whole (platform::fileCreateBeside, then fileCommit: written beside it, made durable
// and renamed over it), so that path holds the old state or the new one, never part of one. False when
// any step failed, or when path names something other than a regular file (a device, a FIFO, a folder);
// path is then left as it was and nothing is left beside it.
[[nodiscard]] bool writeFollowStateFile(const char* path, const FollowState& state);
