// The configuration snapshot's parser over a given plain configuration text: pure, no I/O.
#pragma once

#include <cstdint>

#include "config/config_tokenizer.h"
#include "config/snapshot.h"

// Parses the text behind tokenizer (already started) into snapshot: the four counts start from 0, records
// are filled by their numbers, records the text does not mention are left as they are. A record the text
// gives is cleared before it is filled, so none of its fields (those of the group's own device beyond its
// short form, an optional field left out) carries what an earlier load put there; the build text of the
// group header, read before its controller record, is kept. Returns 1 at the end
// of the text or at a "Done:" where a record may begin, 0 at a syntax error (a missing or wrong tag, a
// "GS:" value other than "Y" or "N", a record number out of range, a record cut short by the end of the
// text), leaving what was read before the error.
//
// A configuration with more than the snapshot has room for also returns 0, with error (when given) saying
// what did not fit: a disk or SEP record number at or past the room for them (65 and 16), a logical
// device record number past 255 or one that would open a 257th array slot, an element number past 31, a
// sixteenth dedicated spare of one logical device.
//
// Choices where the format leaves room: a number that does not convert stores 0; a second controller
// record is read and dropped (the text holds one controller per group); DiskCount and SepCount never
// exceed the room for records even when a text repeats record numbers.
[[nodiscard]] int parseConfigSnapshot(ConfigTokenizer* tokenizer, ConfigSnapshot* snapshot,
                                      SnapshotLoadError* error = nullptr);

// The same over text (length bytes, or up to its first NUL), with a token buffer of its own.
// Returns 0 also when the token buffer cannot be allocated.
[[nodiscard]] int parseConfigSnapshotText(const char* text, std::uint32_t length, ConfigSnapshot* snapshot,
                                          SnapshotLoadError* error = nullptr);
