/*
 * Keeps a bounded, oldest-first record of device operations and renders it as JSON lines. record
 * trims each entry's data, then evicts from the front while the entry count or keptBytes_, the sum
 * of kept heads, is over its limit; clear and take reset that sum together with the entries.
 */
#include "wire/journal.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace sim {

void Journal::record(const std::string& device, const std::string& op, std::uint64_t offset,
                     std::uint32_t length, std::uint32_t code, const std::vector<std::uint8_t>& data) {
    // Trailing zeros are dropped after the cut to kMaxEntryBytes, so 10 bytes 01 02 followed by
    // eight zeros keep a 2-byte head with dataSize 10.
    std::size_t used = std::min(data.size(), kMaxEntryBytes);
    while (used > 0 && data[used - 1] == 0) --used;
    JournalEntry entry{
        device,     op,
        offset,     length,
        code,       std::vector<std::uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(used)),
        data.size()};
    keptBytes_ += entry.head.size();
    entries_.push_back(std::move(entry));
    while (entries_.size() > kCapacity || keptBytes_ > kMaxKeptBytes) {
        keptBytes_ -= entries_.front().head.size();
        entries_.pop_front();
    }
}

void Journal::clear() {
    entries_.clear();
    keptBytes_ = 0;
}

std::deque<JournalEntry> Journal::take() {
    std::deque<JournalEntry> taken;
    taken.swap(entries_);
    keptBytes_ = 0;
    return taken;
}

std::string Journal::toJsonLine(const JournalEntry& entry) {
    static const char kDigits[] = "0123456789abcdef";
    const std::size_t shown = std::min(entry.dataSize, kMaxEntryBytes);
    std::string hex;
    hex.reserve(shown * 2);
    for (std::uint8_t byte : entry.head) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    // Puts the dropped zeros back: the 10-byte example gives "0102" followed by 16 more '0'
    // characters.
    hex.append((shown - entry.head.size()) * 2, '0');
    nlohmann::json line = {{"device", entry.device}, {"op", entry.op},     {"offset", entry.offset},
                           {"length", entry.length}, {"code", entry.code}, {"data", hex}};
    if (entry.dataSize > shown) {
        line["truncated"] = true;
        line["dataSize"] = entry.dataSize;
    }
    // The replace handler turns invalid UTF-8 in device or op into U+FFFD instead of throwing.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string Journal::toJsonLines() const {
    std::string text;
    for (const JournalEntry& entry : entries_) text += toJsonLine(entry);
    return text;
}

}  // namespace sim
