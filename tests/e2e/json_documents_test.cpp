// The other JSON documents end to end: the results of create, create-copy, split and transform (the
// arrays they made or changed, as the model has them), a refusal's error document with the text run's
// exit status, the SMART report, the driver statistics and the event listing. Each one validates against
// its schema in docs/schemas/ with a real validator.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/json_schema.h"
#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

using nlohmann::json;
using testsupport::Simulator;

std::set<int> arrayNumbers(const Simulator& sim) {
    std::set<int> numbers;
    const json model = testsupport::dumpModel(sim);
    for (const json& ld : model.at("logicalDevices")) numbers.insert(ld.at("deviceRoute").get<int>());
    return numbers;
}

// Runs words with "--json" on sim: the document must validate against schemaFile and the exit status be
// exitStatus.
json runJson(const Simulator& sim, std::vector<std::string> words, const std::string& schemaFile, int exitStatus) {
    words.push_back("--json");
    const auto result = sim.runVezer(words);
    EXPECT_EQ(exitStatus, result.exitStatus) << testsupport::commandLine(words) << "\n" << result.standardOutput;
    EXPECT_TRUE(testsupport::matchesSchema(result.standardOutput, schemaFile)) << testsupport::commandLine(words);
    return json::parse(result.standardOutput);
}

class JsonResults : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sim_.ready()) << sim_.startError(); }

    // Runs a command that makes or changes arrays: its result lists exactly the arrays the model gained
    // (or, with changed, that one).
    void expectMadeArrays(const std::vector<std::string>& words, int changed = -1) {
        const std::set<int> before = arrayNumbers(sim_);
        const json result = runJson(sim_, words, "result.schema.json", 0);
        std::vector<int> expected;
        if (changed >= 0) {
            expected.push_back(changed);
        } else {
            for (const int number : arrayNumbers(sim_))
                if (before.count(number) == 0) expected.push_back(number);
        }
        ASSERT_FALSE(expected.empty()) << testsupport::commandLine(words);
        EXPECT_EQ(expected, result.at("arrays").get<std::vector<int>>()) << testsupport::commandLine(words);
    }

    Simulator sim_{testsupport::defaultSimulatorOptions(testsupport::testScenario("create_disks.json"))};
};

TEST_F(JsonResults, EachCommandNamesTheArraysItMadeOrChanged) {
    expectMadeArrays({"-C", "-r1", "-d", "1", "2", "-ns"});  // no create task: it can be split at once
    expectMadeArrays({"-S", "-a", "1", "--default"});
    expectMadeArrays({"-C", "-r0", "-d", "3", "4", "-s", "500"});
    expectMadeArrays({"-CC", "-a", "3", "-r0", "-d", "5", "6"});
    expectMadeArrays({"-C", "-r0", "-d", "7", "8", "-s", "500"});
    const std::set<int> before = arrayNumbers(sim_);
    const int source = *before.rbegin();
    expectMadeArrays({"-T", "-r5", "-a", std::to_string(source), "-d", "7", "8", "9"}, source);
}

// A refusal prints the message it would have printed as text, and keeps the text run's exit status.
TEST_F(JsonResults, RefusalsCarryTheirMessageAndStatus) {
    static const struct {
        std::vector<std::string> words;
    } cases[] = {
        {{"-C", "-r1", "-d", "1", "99"}},
        {{"-M", "-q"}},
        {{"-S", "-a", "7", "--default"}},
        {{"-M", "-hide", "-a", "1"}},
        {{"-XX"}},
    };
    for (const auto& c : cases) {
        const auto text = sim_.runVezer(c.words);
        std::vector<std::string> words = c.words;
        words.push_back("--json");
        const auto result = sim_.runVezer(words);
        EXPECT_EQ(text.exitStatus, result.exitStatus) << testsupport::commandLine(c.words);
        EXPECT_NE(0, result.exitStatus) << testsupport::commandLine(c.words);
        EXPECT_TRUE(testsupport::matchesSchema(result.standardOutput, "result.schema.json"));
        // The message is the text run's output without the blank lines around it.
        std::string message = text.standardOutput;
        while (!message.empty() && message.front() == '\n') message.erase(0, 1);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        EXPECT_EQ(json({{"schema", "vezer.result/1"}, {"error", message}}).dump(),
                  json::parse(result.standardOutput).dump())
            << testsupport::commandLine(c.words);
    }
}

// Any other command that succeeds says what it said as text, in "message".
TEST_F(JsonResults, OtherCommandsGiveTheirMessage) {
    json result = runJson(sim_, {"-M", "-ags", "-d", "3"}, "result.schema.json", 0);
    EXPECT_EQ("disk 3 added as global spare", result.at("message"));
    // A command that says nothing when it succeeds gives an empty message.
    result = runJson(sim_, {"-M", "-rsc"}, "result.schema.json", 0);
    EXPECT_EQ("", result.at("message"));
}

// Every counter of the document holds its own value in a driver whose counters all differ: each is read
// from its own place in the record (the simulator refuses a counter name it does not know).
TEST(JsonDocuments, StatisticsAreTheDriversCounters) {
    std::vector<std::string> names;
    {
        Simulator probe(testsupport::defaultSimulatorOptions());
        ASSERT_TRUE(probe.ready()) << probe.startError();
        const json document = runJson(probe, {"-M", "-gs"}, "statistics.schema.json", 0);
        for (const auto& item : document.at("groups")[0].at("counters").items())
            if (item.key() != "WorstLatencyLower") names.push_back(item.key());
    }
    EXPECT_EQ(81u, names.size());
    json counters = json::object();
    std::uint64_t next = 1000003;
    for (const std::string& name : names) counters[name] = next++;
    for (int i = 0; i < 32; ++i) counters["WorstLatencyLower" + std::to_string(i)] = next++;
    json scenario = testsupport::defaultScenario();
    scenario["driverStatistics"] = {{"build", "KX-Core \"build\""}, {"hardware", "KX8-SAS"}, {"counters", counters}};
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("statistics.json"), scenario.dump());
    Simulator sim(testsupport::defaultSimulatorOptions(dir.file("statistics.json")));
    ASSERT_TRUE(sim.ready()) << sim.startError();

    const json document = runJson(sim, {"-M", "-gs"}, "statistics.schema.json", 0);
    const json& group = document.at("groups")[0];
    EXPECT_EQ("vezer.statistics/1", document.at("schema"));
    EXPECT_EQ("KX-Core \"build\"", group.at("build"));
    for (const std::string& name : names) EXPECT_EQ(counters.at(name), group.at("counters").at(name)) << name;
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(counters.at("WorstLatencyLower" + std::to_string(i)), group.at("counters").at("WorstLatencyLower")[i])
            << i;
    EXPECT_EQ(counters.at("HostTotalSectors").get<std::uint64_t>() * 512,
              group.at("hostTotalBytes").get<std::uint64_t>());
    EXPECT_EQ("External", group.at("runMode"));  // RunMode is not 0
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The attribute values the text leaves out (worst, flags, the raw value as a number) and a self-test
// descriptor, read from disk 2's pages; the SAS disk and the foreign disk are skipped with their reason.
TEST(JsonDocuments, SmartGivesWhatTheTextLeavesOut) {
    std::vector<std::uint8_t> attributes(512, 0);
    attributes[0] = 0x10;  // version 16
    const std::uint8_t entry[12] = {194, 0x32, 0x00, 40, 30, 0x23, 0x00, 0x12, 0x00, 0x2D, 0x00, 0};
    std::copy(entry, entry + 12, attributes.begin() + 2);
    const std::uint8_t unnamed[12] = {13, 0x01, 0x00, 100, 99, 1, 2, 3, 4, 5, 6, 10};
    std::copy(unnamed, unnamed + 12, attributes.begin() + 14);
    std::vector<std::uint8_t> selfTests(512, 0);
    selfTests[0] = 1;                                                   // version
    selfTests[508] = 1;                                                 // index
    const std::uint8_t descriptor[9] = {0x01, 0x73, 0x10, 0x00, 0x20, 0x78, 0x56, 0x34, 0x12};
    std::copy(descriptor, descriptor + 9, selfTests.begin() + 2);
    json scenario = testsupport::defaultScenario();
    for (json& disk : scenario.at("disks"))
        if (disk.value("deviceRoute", 0) == 2)
            disk["smartPages"] = {{"2", hexBytes(selfTests)}, {"6", hexBytes(attributes)}};
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("smart.json"), scenario.dump());
    Simulator sim(testsupport::defaultSimulatorOptions(dir.file("smart.json")));
    ASSERT_TRUE(sim.ready()) << sim.startError();

    const json document = runJson(sim, {"-M", "-sg", "-d", "2", "7", "10", "-l", "*"}, "smart.schema.json", 0);
    const json& disks = document.at("groups")[0].at("disks");
    ASSERT_EQ(3u, disks.size());
    EXPECT_TRUE(disks[0].at("skipped").is_null());
    EXPECT_EQ("sas", disks[1].at("skipped"));
    EXPECT_EQ("foreign", disks[2].at("skipped"));
    ASSERT_EQ(6u, disks[0].at("reports").size());
    const json& selfTest = disks[0].at("reports")[2];
    EXPECT_TRUE(selfTest.at("valid").get<bool>());
    ASSERT_EQ(1u, selfTest.at("descriptors").size());
    EXPECT_EQ("TEST COMPLETED, FAILURE, READ ELEMENT", selfTest.at("descriptors")[0].at("statusText"));
    EXPECT_EQ(0x12345678u, selfTest.at("descriptors")[0].at("failingLba").get<std::uint64_t>());

    const json attributeDocument = runJson(sim, {"-M", "-sg", "-d", "2", "-at"}, "smart.schema.json", 0);
    const json& values = attributeDocument.at("groups")[0].at("disks")[0].at("reports")[0].at("attributes");
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ(json::parse(R"doc({"id": 194, "name": "Temperature Celsius", "flags": 50, "current": 40, "worst": 30,
                              "threshold": 0, "raw": 193274708003,
                              "rawText": "35 (Lifetime Min/Max 18/45)", "assessment": "Always Passing"})doc"),
              values[0]);
    // An attribute the text does not name is still there, without a name.
    EXPECT_TRUE(values[1].at("name").is_null());
    EXPECT_EQ(99, values[1].at("worst").get<int>());
    EXPECT_EQ(0x060504030201u, values[1].at("raw").get<std::uint64_t>());
}

// A SMART page the driver refuses fails the command: the error document, not a report with a hole.
TEST(JsonDocuments, RefusedSmartPageIsAnError) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    ASSERT_EQ(0, sim.ctl({"inject", "--command", "29", "--status", "43"}).exitStatus);
    const json result = runJson(sim, {"-M", "-sg", "-d", "1", "-at"}, "result.schema.json", 1);
    EXPECT_EQ(0u, result.at("error").get<std::string>().rfind("error reading SMART data of disk 1: ", 0))
        << result.dump();
}

TEST(JsonDocuments, EventsAreTheDriversLog) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    ASSERT_EQ(0, sim.ctl({"event", "1015", "1"}).exitStatus);
    ASSERT_EQ(0, sim.ctl({"event", "1013", "0", "3", "flags=2"}).exitStatus);
    const json events = testsupport::dumpModel(sim).at("events");
    // A listing in another language still gives the English text.
    const json document = runJson(sim, {"-M", "-ev", "1", "-l", "5"}, "events.schema.json", 0);
    const json& listed = document.at("groups")[0].at("events");
    ASSERT_EQ(events.size(), listed.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].at("sequence"), listed[i].at("sequence")) << i;
        EXPECT_EQ(events[i].at("message"), listed[i].at("id")) << i;
        EXPECT_EQ(events[i].at("parameters"), listed[i].at("arguments")) << i;
    }
    EXPECT_EQ("Array 1 has gone critical.", listed[0].at("text"));
    EXPECT_EQ("Critical", listed[0].at("severity"));
    EXPECT_EQ(2, listed[1].at("flags").get<int>());
}

// Following the log, each new event is a document line of its own, as the stream arrives; the first
// read only finds where to start, so the event before it is not repeated.
TEST(JsonDocuments, FollowedEventsAreOneDocumentPerLine) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    ASSERT_EQ(0, sim.ctl({"event", "1015", "1"}).exitStatus);
    ASSERT_EQ(0, sim.ctl({"event", "1013", "0", "3"}).exitStatus);
    ASSERT_EQ(0, sim.ctl({"event", "1015", "2"}).exitStatus);
    const json events = testsupport::dumpModel(sim).at("events");
    ASSERT_EQ(3u, events.size());

    const auto following = sim.runVezer({"-M", "-ev", "0", "--json"}, "", 5);
    EXPECT_TRUE(following.timedOut);
    EXPECT_TRUE(testsupport::matchesSchema(following.standardOutput, "event.schema.json"));
    std::vector<json> lines;
    for (std::size_t at = 0; at < following.standardOutput.size();) {
        const std::size_t end = following.standardOutput.find('\n', at);
        ASSERT_NE(std::string::npos, end) << "an unfinished line: " << following.standardOutput.substr(at);
        lines.push_back(json::parse(following.standardOutput.substr(at, end - at)));
        at = end + 1;
    }
    ASSERT_EQ(2u, lines.size()) << following.standardOutput;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ("vezer.event/1", lines[i].at("schema"));
        EXPECT_EQ(1, lines[i].at("group").get<int>());
        EXPECT_EQ(events[i + 1].at("sequence"), lines[i].at("event").at("sequence")) << i;
        EXPECT_EQ(events[i + 1].at("message"), lines[i].at("event").at("id")) << i;
        EXPECT_EQ(events[i + 1].at("parameters"), lines[i].at("event").at("arguments")) << i;
    }
    EXPECT_EQ("Array 2 has gone critical.", lines[1].at("event").at("text"));
}

}  // namespace
