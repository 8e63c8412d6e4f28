/*
 * Reads the simulator's request journal through its ctl command and lets tests inspect it:
 * readJournal turns each JSON line into a JournalEntry with its data decoded from hex, and the
 * filters narrow that list to request writes, to command writes or to read requests of one code.
 * fieldHolds reads a named WireField out of a byte block and reports any mismatch as a gtest
 * assertion result. A field that is out of range or read as the wrong kind fails the calling test
 * and yields zero or empty text.
 */
#include "support/journal.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>

namespace testsupport {
namespace {

constexpr std::size_t kSmallestRequest = 40;  // the 32-byte header and the first request words

// Takes two hex digits per byte, so a trailing odd digit is ignored; std::stoul throws on a pair
// it cannot parse.
std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Whether the field lies within size bytes and is read as the kind it is; otherwise fails the calling
// test with the field's name.
bool readable(const WireField& field, std::size_t size, bool asText) {
    if (field.text != asText) {
        ADD_FAILURE() << describe(field) << " read as " << (asText ? "text" : "a number");
        return false;
    }
    // Offset is checked first so that size - offset cannot wrap. For example, with size 40, offset
    // 38 and width 4, the width is larger than the 2 bytes left, so the field is refused.
    if (field.offset > size || field.width > size - field.offset) {
        ADD_FAILURE() << describe(field) << " lies past the end of a block of " << size << " bytes";
        return false;
    }
    return true;
}

std::uint64_t numberIn(std::span<const unsigned char> block, const WireField& field) {
    if (!readable(field, block.size(), false)) return 0;
    std::uint64_t value = 0;
    // Assembles the value little-endian by starting from the highest byte. For example, bytes 0x34
    // 0x12 at width 2 give 0x1234.
    for (std::size_t i = field.width; i > 0; --i) value = (value << 8) | block[field.offset + i - 1];
    return value;
}

std::string textIn(std::span<const unsigned char> block, const WireField& field) {
    if (!readable(field, block.size(), true)) return {};
    std::string out;
    // Text ends at the first zero byte or at the field's width, whichever comes first.
    for (std::size_t i = 0; i < field.width && block[field.offset + i] != 0; ++i)
        out.push_back(static_cast<char>(block[field.offset + i]));
    return out;
}

template <typename Value>
::testing::AssertionResult compared(const char* blockText, const char* expectedText, const WireField& field,
                                    const Value& held, const Value& expected) {
    if (held == expected) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << describe(field) << " of " << blockText;
    // Numbers are shown in both decimal and hex, and std::dec is restored after each hex value so
    // later output stays decimal.
    if constexpr (std::is_integral_v<Value>) {
        failure << "\n  holds:    " << held << " (0x" << std::hex << held << std::dec << ")"
                << "\n  expected: " << expected << " (0x" << std::hex << expected << std::dec << ")";
    } else {
        failure << "\n  holds:    \"" << held << "\"\n  expected: \"" << expected << '"';
    }
    return failure << ", from " << expectedText;
}

}  // namespace

// Produces a label such as "request: name (u32 at 8)" for a number, or "(16 bytes of text at 8)"
// for text.
std::string describe(const WireField& field) {
    std::ostringstream out;
    out << field.request << ": " << field.name << " (";
    if (field.text) {
        out << field.width << " bytes of text";
    } else {
        out << "u" << field.width * 8;
    }
    out << " at " << field.offset << ")";
    return out.str();
}

std::uint64_t JournalEntry::value(const WireField& field) const {
    return numberIn(data, field);
}

bool JournalEntry::isCommand(std::uint32_t command) const {
    // Writes shorter than kSmallestRequest never count as a command.
    return isWrite() && data.size() >= kSmallestRequest && this->command() == command;
}

// Command 1 is the one that carries a read code.
bool JournalEntry::isReadRequest(std::uint32_t readCode) const {
    return isCommand(1) && value(kReadRequest.code) == readCode;
}

::testing::AssertionResult fieldHolds(const char* blockText, const char*, const char* expectedText,
                                      std::span<const unsigned char> block, const WireField& field,
                                      std::uint64_t expected) {
    // The unnamed parameter is the text of the field argument, which a predicate-format assertion
    // passes; describe already names the field.
    return compared(blockText, expectedText, field, numberIn(block, field), expected);
}

::testing::AssertionResult fieldHolds(const char* blockText, const char*, const char* expectedText,
                                      std::span<const unsigned char> block, const WireField& field,
                                      std::string_view expected) {
    return compared(blockText, expectedText, field, textIn(block, field), std::string(expected));
}

std::vector<JournalEntry> readJournal(const Simulator& sim) {
    const ProcessResult result = sim.ctl({"journal"});
    EXPECT_EQ(0, result.exitStatus) << result.standardError;
    std::vector<JournalEntry> entries;
    std::istringstream lines(result.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        // Parsing without exceptions yields a discarded value on bad input, so one bad line fails
        // the test but does not stop the rest. Keys that are missing default to empty or zero.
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
