// The record of every transfer and device control the devices received, for `ctl journal`.
// Request blocks are mostly zero, so each entry keeps its bytes without the trailing zeros and the
// full length; the JSON line gives them back whole. An entry keeps at most kMaxEntryBytes of its data
// and says so when it was cut; the oldest entries go once the journal holds kCapacity entries or
// kMaxKeptBytes of data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace sim {

struct JournalEntry {
    std::string device;
    std::string op;  // "read", "write" or "ioctl"
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t code = 0;
    std::vector<std::uint8_t> head;  // the kept data without its trailing zeros
    std::size_t dataSize = 0;        // the full size of the data
};

class Journal {
  public:
    static constexpr std::size_t kCapacity = 200000;
    static constexpr std::size_t kMaxEntryBytes = 64 * 1024;
    static constexpr std::size_t kMaxKeptBytes = 64 * 1024 * 1024;

    void record(const std::string& device, const std::string& op, std::uint64_t offset, std::uint32_t length,
                std::uint32_t code, const std::vector<std::uint8_t>& data);
    void clear();
    std::size_t size() const { return entries_.size(); }

    // The entries, oldest first; take() leaves the journal empty.
    const std::deque<JournalEntry>& entries() const { return entries_; }
    std::deque<JournalEntry> take();

    // One JSON object: device, op, offset, length, code, data (hex, at most kMaxEntryBytes bytes), and for
    // a cut entry "truncated": true and "dataSize" (the full size). Ends with a line end.
    static std::string toJsonLine(const JournalEntry& entry);

    // Every entry's line.
    std::string toJsonLines() const;

  private:
    std::deque<JournalEntry> entries_;
    std::size_t keptBytes_ = 0;
};

}  // namespace sim
