#include "wire/journal.h"

#include <nlohmann/json.hpp>

namespace sim {

void Journal::record(const std::string& device, const std::string& op, std::uint64_t offset,
                     std::uint32_t length, std::uint32_t code, const std::vector<std::uint8_t>& data) {
    std::size_t used = data.size();
    while (used > 0 && data[used - 1] == 0) --used;
    JournalEntry entry{
        device,     op,
        offset,     length,
        code,       std::vector<std::uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(used)),
        data.size()};
    if (entries_.size() >= kCapacity) entries_.pop_front();
    entries_.push_back(std::move(entry));
}

std::string Journal::toJsonLines() const {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const JournalEntry& entry : entries_) {
        std::string hex;
        hex.reserve(entry.dataSize * 2);
        for (std::uint8_t byte : entry.head) {
            hex.push_back(kDigits[byte >> 4]);
            hex.push_back(kDigits[byte & 15]);
        }
        hex.append((entry.dataSize - entry.head.size()) * 2, '0');
        nlohmann::json line = {{"device", entry.device}, {"op", entry.op},     {"offset", entry.offset},
                               {"length", entry.length}, {"code", entry.code}, {"data", hex}};
        text += line.dump();
        text += '\n';
    }
    return text;
}

}  // namespace sim
