// The answer to a yes-or-no question asked before a destructive operation (deleting an array, erasing it),
// and the check that what the answer was about is still there when the answer comes.
#pragma once

#include <cstdint>

struct ConfigSnapshot;
struct KX_GroupRecord;

// Reads one line from standard input and returns true only when it is exactly "yes" or "YES". Only the
// line end is stripped; "Yes", "y", "yes " and "yesX" are no. A line longer than the 79-character answer
// buffer is no, and the rest of it is consumed so that it cannot answer the next question. End of input
// is no.
[[nodiscard]] bool readYesAnswer();

enum class ConfirmedArray {
    kSame,        // the number still names the array the question was about
    kChanged,     // the array is gone, or another array has taken its number
    kUnreadable,  // the configuration could not be read; loadCommandSnapshot has said why
};

// A question may wait for its answer as long as the user likes, and meanwhile someone else may delete the
// array and create another that takes its number. Reads the group's configuration into snapshot again
// and compares the id of the array numbered number with id, the one the question was about.
[[nodiscard]] ConfirmedArray confirmArray(const KX_GroupRecord* group, ConfigSnapshot* snapshot, int number,
                                          std::uint64_t id);
