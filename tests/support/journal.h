// The simulator's journal as the end-to-end tests read it: `rorudo-sim ctl journal` prints one JSON line
// per transfer or device control the simulated driver received.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/request_layouts.h"
#include "support/simulator.h"

// EXPECT_FIELD(block, field, expected): the field (support/request_layouts.h) of a journal entry or of a
// byte block holds expected.
#define EXPECT_FIELD(block, field, expected) \
    EXPECT_PRED_FORMAT3(::testsupport::fieldHolds, block, field, expected)

namespace testsupport {

struct JournalEntry {
    std::string device;  // "KXConfig0"
    std::string op;      // "read", "write" or "ioctl"
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint32_t code = 0;           // device control code (0 for transfers)
    std::vector<unsigned char> data;  // the bytes written, or a control's input block

    bool isWrite() const { return op == "write"; }
    // The number in a field of data (support/request_layouts.h). A field past the end of data, or a text
    // field, fails the calling test with the field's name and gives 0.
    std::uint64_t value(const WireField& field) const;
    // A request block's command word (1 for a read request).
    std::uint32_t command() const { return static_cast<std::uint32_t>(value(kRequestHeader.command)); }
    // A request block: a write of at least the 32-byte header and one word, whose command word is command.
    bool isCommand(std::uint32_t command) const;
    // A read request (command 1) for read code code.
    bool isReadRequest(std::uint32_t code) const;
};

// The checks of one field of a journalled request, or of a block the tool filled in memory, against what
// the test expects: a number, or the text of a text field. A failure names the request and the field:
//   create request: memberCount (u32 at 36) of w
//     holds:    3 (0x3)
//     expected: 4 (0x4), from members
// Used through EXPECT_FIELD, which takes a message with << as every EXPECT does.
::testing::AssertionResult fieldHolds(const char* blockText, const char* fieldText, const char* expectedText,
                                      std::span<const unsigned char> block, const WireField& field,
                                      std::uint64_t expected);
::testing::AssertionResult fieldHolds(const char* blockText, const char* fieldText, const char* expectedText,
                                      std::span<const unsigned char> block, const WireField& field,
                                      std::string_view expected);
inline ::testing::AssertionResult fieldHolds(const char* blockText, const char* fieldText,
                                             const char* expectedText, const JournalEntry& entry,
                                             const WireField& field, std::uint64_t expected) {
    return fieldHolds(blockText, fieldText, expectedText, entry.data, field, expected);
}
inline ::testing::AssertionResult fieldHolds(const char* blockText, const char* fieldText,
                                             const char* expectedText, const JournalEntry& entry,
                                             const WireField& field, std::string_view expected) {
    return fieldHolds(blockText, fieldText, expectedText, entry.data, field, expected);
}

// The journal's entries in order; a failed ctl or a line that does not parse fails the calling test.
std::vector<JournalEntry> readJournal(const Simulator& sim);

// Empties the journal.
void clearJournal(const Simulator& sim);

// The request blocks the simulator received (writes of at least 40 bytes), in order.
std::vector<JournalEntry> requestWrites(const Simulator& sim);
// Those of one command; the first overload keeps every command but the read request (command 1).
std::vector<JournalEntry> commandWrites(const Simulator& sim);
std::vector<JournalEntry> commandWrites(const Simulator& sim, std::uint32_t command);
// The read requests for read code code.
std::vector<JournalEntry> readRequests(const Simulator& sim, std::uint32_t code);

}  // namespace testsupport
