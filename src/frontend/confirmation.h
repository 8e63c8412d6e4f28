// The answer to a yes-or-no question asked before a destructive operation (deleting an array, erasing it).
#pragma once

// Reads one line from standard input and returns true only when it is exactly "yes" or "YES". Only the
// line end is stripped; "Yes", "y", "yes " and "yesX" are no. A line longer than the 79-character answer
// buffer is no, and the rest of it is consumed so that it cannot answer the next question. End of input
// is no.
[[nodiscard]] bool readYesAnswer();
