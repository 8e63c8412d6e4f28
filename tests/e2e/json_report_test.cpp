// "-M -qa --json" end to end: on the default, largest, degraded and 64-disk systems the report validates
// against docs/schemas/report.schema.json with a real validator, and its values are the simulated
// driver's model as `ctl dump` gives it: sizes in bytes, states, members, spares and tasks. The systems'
// other documents (SMART, statistics, events, a refusal) validate against theirs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/json_schema.h"
#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

using nlohmann::json;
using testsupport::Simulator;

// Maps the model's lowercase array state to the report's spelling, so "out-of-date" becomes
// "OUTDATE". std::map::at throws std::out_of_range for any state not listed, so an unexpected
// state fails the test instead of being compared as an empty string.
std::string upperState(const std::string& modelState) {
    static const std::map<std::string, std::string> names = {{"normal", "NORMAL"},   {"critical", "CRITICAL"},
                                                             {"offline", "OFFLINE"}, {"out-of-date", "OUTDATE"},
                                                             {"locked", "LOCKED"}};
    return names.at(modelState);
}

// Same lookup for disk states; "smart-error" becomes "SMART_error". An unlisted state throws.
std::string diskState(const std::string& modelState) {
    static const std::map<std::string, std::string> names = {
        {"online", "Online"}, {"offline", "Offline"}, {"smart-error", "SMART_error"}, {"locked", "Locked"}};
    return names.at(modelState);
}

// Task kinds as the report names them; the model's "rebuild" is reported as "RESTORE". An unlisted
// kind throws.
std::string taskKind(const std::string& kind) {
    static const std::map<std::string, std::string> names = {
        {"transform", "TRANSFORM"}, {"create", "CREATE"},         {"check", "CHECK"},
        {"copy", "COPY"},           {"rebuild", "RESTORE"},       {"check-bitmap", "CHECK_BITMAP"},
        {"zero", "ZERO"},           {"flush-bitmap", "FLUSH_BITMAP"}, {"secure-erase", "SECURE_ERASE"}};
    return names.at(kind);
}

// The combined masks are tested before the single bits, so the order matters. 0x30 and 0x4030 both
// give "Fail_Offline"; 0x4020 gives "Fail(NP)_Offline"; 0x4010 matches neither combined mask and
// falls to "Fail"; 0 gives "NoError".
std::string memberState(std::uint32_t errorBits) {
    if ((errorBits & 0x30) == 0x30) return "Fail_Offline";
    if ((errorBits & 0x4020) == 0x4020) return "Fail(NP)_Offline";
    if (errorBits & 0x10) return "Fail";
    if (errorBits & 0x20) return "Offline";
    if (errorBits & 0x4000) return "Fail(NP)";
    return "NoError";
}

// Formats the value with a 0x prefix and 16 zero-padded lowercase hex digits, so 255 becomes
// "0x00000000000000ff". The 18 characters and the terminator fit in 24 bytes.
std::string hex16(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The disk number of every disk id of the model.
std::map<std::uint64_t, int> diskRoutes(const json& model) {
    std::map<std::uint64_t, int> routes;
    // If two disks share an id, the later one's route wins.
    for (const json& d : model.at("disks")) routes[d.at("id").get<std::uint64_t>()] = d.at("deviceRoute").get<int>();
    return routes;
}

// Sectors the arrays use on each disk.
std::map<std::uint64_t, std::uint64_t> usedSectors(const json& model) {
    std::map<std::uint64_t, std::uint64_t> used;
    for (const json& ld : model.at("logicalDevices"))
        for (const json& e : ld.at("elements")) used[e.at("diskId").get<std::uint64_t>()] += e.at("size").get<std::uint64_t>();
    return used;
}

// Linear search on "number". It returns a pointer into list, valid only while list lives, or
// nullptr when no item matches.
const json* findByNumber(const json& list, int number) {
    for (const json& item : list)
        if (item.at("number").get<int>() == number) return &item;
    return nullptr;
}

void expectDisksMatch(const json& model, const json& group) {
    const auto used = usedSectors(model);
    int reported = 0;
    for (const json& d : model.at("disks")) {
        // Core and absent disks are not reported, so they are neither looked up nor counted.
        if (d.at("kind") == "core" || !d.at("present").get<bool>()) continue;
        const int number = d.at("deviceRoute").get<int>();
        const json* disk = findByNumber(group.at("disks"), number);
        // ASSERT only returns from this helper; the calling test goes on and still runs the later
        // checks.
        ASSERT_NE(nullptr, disk) << "disk " << number;
        ++reported;
        const std::uint64_t capacity = d.at("capacity").get<std::uint64_t>();
        const auto it = used.find(d.at("id").get<std::uint64_t>());
        // Free space is in sectors. For example, a capacity of 1953525168 with 100000000 used
        // leaves 1853525168 sectors, so freeBytes is expected to be 949004886016.
        const std::uint64_t free = capacity - (it == used.end() ? 0 : it->second);
        EXPECT_EQ(capacity * 512, disk->at("sizeBytes").get<std::uint64_t>()) << number;
        EXPECT_EQ(free * 512, disk->at("freeBytes").get<std::uint64_t>()) << number;
        // Only an upper bound is checked for the largest free extent.
        EXPECT_LE(disk->at("largestFreeBytes").get<std::uint64_t>(), free * 512) << number;
        EXPECT_EQ(diskState(d.at("state")), disk->at("state")) << number;
        EXPECT_EQ(d.at("globalSpare").get<bool>(), disk->at("globalSpare").get<bool>()) << number;
        EXPECT_EQ(d.at("serial"), disk->at("serial")) << number;
        EXPECT_EQ(d.at("model"), disk->at("model")) << number;
        EXPECT_EQ(d.at("vendor"), disk->at("vendor")) << number;
        EXPECT_EQ(d.at("firmware"), disk->at("firmware")) << number;
        EXPECT_EQ(d.at("channel").get<int>(), disk->at("channel").get<int>()) << number;
    }
    // Each counted disk was found by number, so equal counts mean the report lists no disk beyond
    // those in the model.
    EXPECT_EQ(reported, static_cast<int>(group.at("disks").size()));
}

void expectArraysMatch(const json& model, const json& group) {
    const auto routes = diskRoutes(model);
    int arrays = 0;
    // Starts at -1 so the first logical device is never skipped. The skip below only works when
    // parts sharing a route are adjacent in the model's list.
    int previousRoute = -1;
    for (const json& ld : model.at("logicalDevices")) {
        const int number = ld.at("deviceRoute").get<int>();
        if (number == previousRoute) continue;  // a transform's destination part shares the route
        previousRoute = number;
        ++arrays;
        const json* array = findByNumber(group.at("arrays"), number);
        ASSERT_NE(nullptr, array) << "array " << number;
        EXPECT_EQ(ld.at("level"), array->at("level")) << number;
        EXPECT_EQ(upperState(ld.at("state")), array->at("state")) << number;
        // Model capacities are 512-byte sectors; the report gives bytes.
        EXPECT_EQ(ld.at("capacity").get<std::uint64_t>() * 512, array->at("sizeBytes").get<std::uint64_t>())
            << number;
        EXPECT_EQ(hex16(ld.at("id").get<std::uint64_t>()), array->at("id")) << number;
        const std::string name = ld.at("name");
        // An empty model name must be reported as JSON null, not as "".
        if (name.empty()) {
            EXPECT_TRUE(array->at("name").is_null()) << number;
        } else {
            EXPECT_EQ(name, array->at("name")) << number;
        }
        // Attribute bit 0x200 decides "hidden". The 64-disk scenario's mirror has 0x600, which
        // contains 0x200, so it must be hidden.
        EXPECT_EQ((ld.at("attributes").get<std::uint32_t>() & 0x200) != 0, array->at("hidden").get<bool>());

        const json& elements = ld.at("elements");
        const json& members = array->at("members");
        // Equal sizes are asserted first so that indexing members[e] below stays in range.
        ASSERT_EQ(elements.size(), members.size()) << number;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            // Members are compared by position, in element order. routes.at throws if an element
            // names a disk id the model's disk list lacks.
            EXPECT_EQ(routes.at(elements[e].at("diskId").get<std::uint64_t>()), members[e].at("disk").get<int>())
                << number << " member " << e;
            EXPECT_EQ(memberState(elements[e].at("errorBits").get<std::uint32_t>()), members[e].at("state"))
                << number << " member " << e;
        }
        std::vector<int> spares;
        // Spares are compared as an ordered list of disk numbers, in the model's order.
        for (const json& id : ld.at("dedicatedSpares")) spares.push_back(routes.at(id.get<std::uint64_t>()));
        EXPECT_EQ(spares, array->at("spares").get<std::vector<int>>()) << number;

        const json& task = ld.at("task");
        if (task.at("kind") == "none") {
            EXPECT_TRUE(array->at("task").is_null()) << number;
        } else {
            ASSERT_TRUE(array->at("task").is_object()) << number;
            EXPECT_EQ(taskKind(task.at("kind")), array->at("task").at("kind")) << number;
            std::string state = task.at("state");
            // Hyphens become underscores and letters are uppercased; a model state such as
            // "in-progress" would be expected as "IN_PROGRESS".
            for (char& c : state) c = c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(state, array->at("task").at("state")) << number;
            // Progress is kept in thousandths of a percent; the report gives two decimals.
            EXPECT_NEAR(task.at("progress").get<double>() / 1000.0, array->at("task").at("percent").get<double>(),
                        0.0051)
                << number;
        }
    }
    // Counts only the first part of each route, matching one reported array per route.
    EXPECT_EQ(arrays, static_cast<int>(group.at("arrays").size()));
}

void expectControllersAndEnclosuresMatch(const json& model, const json& group) {
    const json& controllers = model.at("controllers");
    // Controllers are matched by position, so the report must keep the model's order.
    ASSERT_EQ(controllers.size(), group.at("controllers").size());
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        const json& c = controllers[i];
        const json& reported = group.at("controllers")[i];
        char serial[24];
        // Unlike hex16, the serial is plain lowercase hex with no prefix and no padding.
        std::snprintf(serial, sizeof serial, "%llx",
                      static_cast<unsigned long long>(c.at("serialNumber").get<std::uint64_t>()));
        EXPECT_EQ(serial, reported.at("serial"));
        EXPECT_EQ(c.at("name"), reported.at("type"));
        EXPECT_EQ(c.at("ports").get<int>(), reported.at("ports").get<int>());
        EXPECT_EQ(c.at("biosBuild"), reported.at("biosVersion"));
        EXPECT_EQ(hex16(c.at("sasAddress").get<std::uint64_t>()), reported.at("sasAddress"));
    }
    const json& seps = model.at("seps");
    ASSERT_EQ(seps.size(), group.at("enclosures").size());
    for (std::size_t i = 0; i < seps.size(); ++i) {
        const json& reported = group.at("enclosures")[i];
        // Enclosures are numbered from 0 in the model's order.
        EXPECT_EQ(static_cast<int>(i), reported.at("number").get<int>());
        EXPECT_EQ(hex16(seps[i].at("id").get<std::uint64_t>()), reported.at("sasAddress"));
        EXPECT_EQ(seps[i].at("vendor"), reported.at("vendor"));
        EXPECT_EQ(seps[i].at("product"), reported.at("product"));
        EXPECT_EQ(seps[i].at("revision"), reported.at("revision"));
        EXPECT_EQ(seps[i].at("serial"), reported.at("serial"));
    }
}

// Runs the JSON report on sim, validates it and compares it with the model.
void expectReportMatchesModel(const Simulator& sim) {
    // A frozen clock keeps task progress where the dump saw it.
    ASSERT_EQ(0, sim.ctl({"clock", "freeze"}).exitStatus);
    // The dump is taken after freezing and before the run, so both see the same state.
    const json model = testsupport::dumpModel(sim);
    const auto result = sim.runVezer({"-M", "-qa", "--json"});
    ASSERT_EQ(0, result.exitStatus) << result.standardOutput;
    // One line, and nothing but the document on standard output.
    EXPECT_EQ(result.standardOutput.size() - 1, result.standardOutput.find('\n'));
    // The raw text is validated before parsing; json::parse throws on text that is not JSON.
    EXPECT_TRUE(testsupport::matchesSchema(result.standardOutput, "report.schema.json"));
    const json report = json::parse(result.standardOutput);
    EXPECT_EQ("vezer.report/1", report.at("schema"));
    // Exactly one group is expected, numbered 1.
    ASSERT_EQ(1u, report.at("groups").size());
    const json& group = report.at("groups")[0];
    EXPECT_EQ(1, group.at("group").get<int>());
    expectControllersAndEnclosuresMatch(model, group);
    expectDisksMatch(model, group);
    expectArraysMatch(model, group);
}

// The system's other documents validate too: its SMART data of every disk, its statistics, its events
// (one raised first, so that the list is not empty) and a refusal's result.
void expectOtherDocumentsValidate(const Simulator& sim) {
    ASSERT_EQ(0, sim.ctl({"event", "1015", "1"}).exitStatus);
    // Each case gives the command words, the schema its output must match and the expected exit
    // status. Only the bare "-M -q" refusal expects 1.
    static const struct {
        std::vector<std::string> words;
        const char* schema;
        int exitStatus;
    } cases[] = {
        {{"-M", "-sg", "-d", "*", "-l", "*", "--json"}, "smart.schema.json", 0},
        {{"-M", "-sg", "-d", "*", "-at", "--json"}, "smart.schema.json", 0},
        {{"-M", "-gs", "--json"}, "statistics.schema.json", 0},
        {{"-M", "-ev", "1", "--json"}, "events.schema.json", 0},
        {{"-M", "-q", "--json"}, "result.schema.json", 1},
    };
    // EXPECT rather than ASSERT lets every case run even after one fails.
    for (const auto& c : cases) {
        const auto result = sim.runVezer(c.words);
        EXPECT_EQ(c.exitStatus, result.exitStatus) << testsupport::commandLine(c.words) << result.standardOutput;
        EXPECT_TRUE(testsupport::matchesSchema(result.standardOutput, c.schema)) << testsupport::commandLine(c.words);
    }
}

// Ids are 0x5000000000000000 plus the route, so scenario elements and spares can name a disk by
// arithmetic. Route 7 gets serial "WX41A1000007"; channels run from 0 to 63 for routes 1 to 64.
json scenarioDisk(int route) {
    char serial[24];
    std::snprintf(serial, sizeof serial, "WX41A10000%02d", route);
    return {{"id", 0x5000000000000000ULL + route}, {"deviceRoute", route}, {"capacity", 1953525168},
            {"features", 20971524}, {"portType", 516}, {"channel", (route - 1) % 64}, {"model", "WX1000-7K2A"},
            {"serial", serial}, {"firmware", "01.01A01"}, {"vendor", "ATA"}};
}

// 64 disks (as many as the tool's disk lists take), a RAID10 with a spare and a hidden mirror.
json sixtyFourDiskScenario() {
    json scenario = testsupport::defaultScenario();
    json disks = json::array();
    // Only the default scenario's first disk is kept; the rest are replaced by disks 1 to 64.
    disks.push_back(scenario.at("disks")[0]);  // the group's own device
    for (int d = 1; d <= 64; ++d) disks.push_back(scenarioDisk(d));
    scenario["disks"] = disks;
    // A RAID10 on disks 60 to 63, 100000000 sectors each, with capacity 200000000 and disk 64 as
    // dedicated spare. The quotes and backslash in the name exercise JSON escaping.
    json raid10 = {{"id", 0x4c3eed1ba6990101ULL}, {"deviceRoute", 70}, {"coreRoute", 1}, {"level", "RAID10"},
                   {"firstCount", 2}, {"secondCount", 2}, {"capacity", 200000000}, {"name", "Ten \"quoted\" \\ name"},
                   {"dedicatedSpares", json::array({0x5000000000000000ULL + 64})}};
    json elements = json::array();
    for (int d = 60; d <= 63; ++d)
        elements.push_back({{"diskId", 0x5000000000000000ULL + d}, {"offset", 0}, {"size", 100000000}});
    raid10["elements"] = elements;
    // A two-disk RAID1 on disks 1 and 2. Its attributes 0x600 contain 0x200, so the report must
    // mark it hidden.
    json mirror = {{"id", 0x4c3eed1ba6990102ULL}, {"deviceRoute", 71}, {"coreRoute", 1}, {"level", "RAID1"},
                   {"secondCount", 2}, {"capacity", 1000000}, {"attributes", 0x600},
                   {"elements", json::array({{{"diskId", 0x5000000000000000ULL + 1}, {"offset", 0}, {"size", 1000000}},
                                             {{"diskId", 0x5000000000000000ULL + 2}, {"offset", 0}, {"size", 1000000}}})}};
    scenario["logicalDevices"] = json::array({raid10, mirror});
    scenario.erase("host");
    scenario["seps"][0]["deviceRoute"] = 200;  // route 30 is a disk's now
    return scenario;
}

// Checks the default system, then the OS columns of its second reported array.
TEST(JsonReport, DefaultSystem) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    expectReportMatchesModel(sim);
    expectOtherDocumentsValidate(sim);
    // The OS columns: the system mirror is the second drive and holds the system volume.
    const json report = json::parse(sim.runVezer({"-M", "-qa", "--json"}).standardOutput);
    // Index 1 is the second array in the report's order.
    const json& system = report.at("groups")[0].at("arrays")[1];
    EXPECT_EQ("1", system.at("osName"));
    EXPECT_TRUE(system.at("system").get<bool>());
    EXPECT_EQ("RW", system.at("cache"));
}

TEST(JsonReport, LargestSystem) {
    testsupport::TempDir dir;
    // An empty path means the largest scenario could not be written; the test stops there.
    const std::string scenario = testsupport::writeLargestScenario(RORUDO_SIM_BINARY, dir);
    ASSERT_FALSE(scenario.empty());
    Simulator sim(testsupport::defaultSimulatorOptions(scenario));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    expectReportMatchesModel(sim);
    expectOtherDocumentsValidate(sim);
}

// A failed member: its array is critical and rebuilds onto the global spare.
TEST(JsonReport, DegradedSystem) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    // Fails disk 2 before anything is read, so the dump and the report both see the degraded
    // array.
    ASSERT_EQ(0, sim.ctl({"disk", "fail", "2"}).exitStatus);
    expectReportMatchesModel(sim);
    expectOtherDocumentsValidate(sim);
    const json report = json::parse(sim.runVezer({"-M", "-qa", "--json"}).standardOutput);
    // Index 0 is the first reported array, the one holding disk 2.
    const json& data = report.at("groups")[0].at("arrays")[0];
    EXPECT_EQ("CRITICAL", data.at("state"));
    EXPECT_EQ("RESTORE", data.at("task").at("kind"));
}

TEST(JsonReport, SixtyFourDisks) {
    testsupport::TempDir dir;
    const std::string file = dir.file("sixty-four.json");
    // The scenario is written to a temporary file that the simulator starts from.
    testsupport::writeFile(file, sixtyFourDiskScenario().dump());
    Simulator sim(testsupport::defaultSimulatorOptions(file));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    expectReportMatchesModel(sim);
    expectOtherDocumentsValidate(sim);
    const json report = json::parse(sim.runVezer({"-M", "-qa", "--json"}).standardOutput);
    const json& group = report.at("groups")[0];
    // 64 disks are expected in the report, matching the disks 1 to 64 the scenario adds.
    EXPECT_EQ(64u, group.at("disks").size());
    EXPECT_EQ("Ten \"quoted\" \\ name", group.at("arrays")[0].at("name"));
    const json& hidden = group.at("arrays")[1];
    EXPECT_TRUE(hidden.at("hidden").get<bool>());
    EXPECT_TRUE(hidden.at("osName").is_null());
    EXPECT_FALSE(hidden.at("system").get<bool>());
}

// "-q" reports what it names, in the JSON form too; an enclosure list is there whatever is named.
TEST(JsonReport, QueryNamesWhatItReports) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    // Names disk 3 and array 2 only: no controllers are expected, one disk and one array are, and
    // the single enclosure is listed anyway.
    const auto result = sim.runVezer({"--json", "-M", "-q", "-d", "3", "-a", "2"});
    ASSERT_EQ(0, result.exitStatus) << result.standardOutput;
    EXPECT_TRUE(testsupport::matchesSchema(result.standardOutput, "report.schema.json"));
    const json group = json::parse(result.standardOutput).at("groups")[0];
    EXPECT_EQ(0u, group.at("controllers").size());
    ASSERT_EQ(1u, group.at("disks").size());
    EXPECT_EQ(3, group.at("disks")[0].at("number").get<int>());
    EXPECT_EQ(1u, group.at("enclosures").size());
    ASSERT_EQ(1u, group.at("arrays").size());
    EXPECT_EQ("System Disk", group.at("arrays")[0].at("name"));
}

}  // namespace
