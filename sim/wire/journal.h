// The record of every transfer and device control the devices received, for `ctl journal`.
// Request blocks are mostly zero, so each entry keeps its bytes without the trailing zeros and the
// full length; the JSON line gives them back whole.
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
    std::vector<std::uint8_t> head;  // the data without its trailing zeros
    std::size_t dataSize = 0;        // the full size of the data
};

class Journal {
  public:
    // Oldest entries are dropped beyond this many, so a long run cannot exhaust memory.
    static constexpr std::size_t kCapacity = 200000;

    void record(const std::string& device, const std::string& op, std::uint64_t offset, std::uint32_t length,
                std::uint32_t code, const std::vector<std::uint8_t>& data);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    const std::deque<JournalEntry>& entries() const { return entries_; }

    // One JSON object per line: device, op, offset, length, code, data (hex).
    std::string toJsonLines() const;

  private:
    std::deque<JournalEntry> entries_;
};

}  // namespace sim
