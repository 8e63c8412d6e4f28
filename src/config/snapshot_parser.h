// The configuration snapshot's parser over a given plain configuration text: pure, no I/O.
#pragma once

#include <cstdint>

#include "config/config_tokenizer.h"
#include "config/snapshot.h"

// Parses the text behind tokenizer (already started) into snapshot: the four counts start from 0, records
// are filled by their numbers, records the text does not mention are left as they are. Returns 1 at the end
// of the text or at a "Done:" where a record may begin, 0 at a syntax error (a missing or wrong tag, a
// "GS:" value other than "Y" or "N", a record number out of range, a record cut short by the end of the
// text), leaving what was read before the error.
//
// Choices where the format leaves room: a number that does not convert stores 0; a second controller
// record, and a sixteenth dedicated spare of one logical device, are read and dropped; DiskCount and
// SepCount never exceed the room for records (16 and 4) even when a text repeats record numbers; a logical
// device record that would open a 257th array slot is a syntax error.
int parseConfigSnapshot(ConfigTokenizer* tokenizer, ConfigSnapshot* snapshot);

// The same over text (length bytes, or up to its first NUL), with a token buffer of its own.
// Returns 0 also when the token buffer cannot be allocated.
int parseConfigSnapshotText(const char* text, std::uint32_t length, ConfigSnapshot* snapshot);
