#include "support/journal.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

namespace testsupport {
namespace {

constexpr std::size_t kSmallestRequest = 40;  // the 32-byte header and the first request words

std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace

std::uint32_t JournalEntry::u32(std::size_t at) const {
    if (at + 4 > data.size()) return 0;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | data[at + static_cast<std::size_t>(i)];
    return value;
}

bool JournalEntry::isCommand(std::uint32_t command) const {
    return isWrite() && data.size() >= kSmallestRequest && u32(0) == command;
}

bool JournalEntry::isReadRequest(std::uint32_t readCode) const {
    return isCommand(1) && u32(32) == readCode;
}

std::vector<JournalEntry> readJournal(const Simulator& sim) {
    const ProcessResult result = sim.ctl({"journal"});
    EXPECT_EQ(0, result.exitStatus) << result.standardError;
    std::vector<JournalEntry> entries;
    std::istringstream lines(result.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded() || !entry.is_object()) {
            ADD_FAILURE() << "journal line is not a JSON object: " << line;
            continue;
        }
        JournalEntry e;
        e.device = entry.value("device", "");
        e.op = entry.value("op", "");
        e.offset = entry.value("offset", std::uint64_t{0});
        e.length = entry.value("length", std::uint64_t{0});
        e.code = entry.value("code", std::uint32_t{0});
        e.data = fromHex(entry.value("data", ""));
        entries.push_back(std::move(e));
    }
    return entries;
}

void clearJournal(const Simulator& sim) {
    const ProcessResult result = sim.ctl({"journal", "--clear"});
    EXPECT_EQ(0, result.exitStatus) << result.standardError;
}

std::vector<JournalEntry> requestWrites(const Simulator& sim) {
    std::vector<JournalEntry> writes;
    for (JournalEntry& entry : readJournal(sim))
        if (entry.isWrite() && entry.data.size() >= kSmallestRequest) writes.push_back(std::move(entry));
    return writes;
}

std::vector<JournalEntry> commandWrites(const Simulator& sim, std::uint32_t command) {
    std::vector<JournalEntry> writes;
    for (JournalEntry& entry : requestWrites(sim))
        if (entry.u32(0) == command) writes.push_back(std::move(entry));
    return writes;
}

}  // namespace testsupport
