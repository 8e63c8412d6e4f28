// The simulator's journal as the end-to-end tests read it: `rorudo-sim ctl journal` prints one JSON line
// per transfer or device control the simulated driver received.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/simulator.h"

namespace testsupport {

struct JournalEntry {
    std::string device;  // "KXConfig0"
    std::string op;      // "read", "write" or "ioctl"
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint32_t code = 0;           // device control code (0 for transfers)
    std::vector<unsigned char> data;  // the bytes written, or a control's input block

    bool isWrite() const { return op == "write"; }
    // The little-endian values at offset of data. A read past its end fails the calling test and gives 0.
    std::uint16_t u16(std::size_t offset) const;
    std::uint32_t u32(std::size_t offset) const;
    std::uint64_t u64(std::size_t offset) const;
    // The text in the fixed field of width bytes at offset, up to its first zero byte.
    std::string text(std::size_t offset, std::size_t width) const;
    // A request block's command word (1 for a read request).
    std::uint32_t command() const { return u32(0); }
    // A request block: a write of at least the 32-byte header and one word, whose command word is command.
    bool isCommand(std::uint32_t command) const;
    // A read request (command 1) for read code code.
    bool isReadRequest(std::uint32_t code) const;
};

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
