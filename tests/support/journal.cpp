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

// The width-byte little-endian value at at; a read past the end fails the calling test.
std::uint64_t littleEndian(const std::vector<unsigned char>& data, std::size_t at, std::size_t width) {
    if (at > data.size() || width > data.size() - at) {
        ADD_FAILURE() << "journal entry of " << data.size() << " bytes read at " << at << " (" << width
                      << " bytes)";
        return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = width; i > 0; --i) value = (value << 8) | data[at + i - 1];
    return value;
}

}  // namespace

std::uint16_t JournalEntry::u16(std::size_t at) const {
    return static_cast<std::uint16_t>(littleEndian(data, at, 2));
}

std::uint32_t JournalEntry::u32(std::size_t at) const {
    return static_cast<std::uint32_t>(littleEndian(data, at, 4));
}

std::uint64_t JournalEntry::u64(std::size_t at) const {
    return littleEndian(data, at, 8);
}

std::string JournalEntry::text(std::size_t at, std::size_t width) const {
    if (at > data.size() || width > data.size() - at) {
        ADD_FAILURE() << "journal entry of " << data.size() << " bytes read at " << at << " (" << width
                      << " bytes of text)";
        return {};
    }
    std::string out;
    for (std::size_t i = 0; i < width && data[at + i] != 0; ++i)
        out.push_back(static_cast<char>(data[at + i]));
    return out;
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

std::vector<JournalEntry> commandWrites(const Simulator& sim) {
    std::vector<JournalEntry> writes;
    for (JournalEntry& entry : requestWrites(sim))
        if (entry.command() != 1) writes.push_back(std::move(entry));
    return writes;
}

std::vector<JournalEntry> commandWrites(const Simulator& sim, std::uint32_t command) {
    std::vector<JournalEntry> writes;
    for (JournalEntry& entry : requestWrites(sim))
        if (entry.command() == command) writes.push_back(std::move(entry));
    return writes;
}

std::vector<JournalEntry> readRequests(const Simulator& sim, std::uint32_t code) {
    std::vector<JournalEntry> reads;
    for (JournalEntry& entry : requestWrites(sim))
        if (entry.isReadRequest(code)) reads.push_back(std::move(entry));
    return reads;
}

}  // namespace testsupport
