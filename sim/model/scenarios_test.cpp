// The built-in default scenario equals sim/scenarios/default.json and loads as the small realistic system.
// The largest one is checked against the configuration reply beside the record encoders
// (wire/config_records_test.cpp).
#include "model/scenarios.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "model/model_json.h"

namespace sim {
namespace {

// Both texts are compared as parsed JSON, so whitespace and key order may differ.
TEST(Scenarios, BuiltInDefaultEqualsTheShippedFile) {
    std::ifstream in(std::string(SIM_SOURCE_DIR) + "/scenarios/default.json");
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(nlohmann::json::parse(text.str()), nlohmann::json::parse(defaultScenarioText()));
}

// Counts the default scenario's parts: one controller, a Core first, at least eight other disks,
// at least one disk with the 0x10000 port-type bit, exactly one foreign disk and one global spare,
// the three levels in order, one system volume and one SEP.
TEST(Scenarios, DefaultIsTheSmallRealisticSystem) {
    Model model;
    std::string error;
    ASSERT_TRUE(modelFromJsonText(defaultScenarioText(), &model, &error)) << error;
    ASSERT_EQ(model.controllers.size(), 1u);
    EXPECT_NE(model.controllers[0].biosBuild.find('+'), std::string::npos);
    EXPECT_EQ(model.disks[0].kind, DiskKind::Core);
    int disks = 0, sas = 0, foreign = 0, globalSpares = 0;
    for (const Disk& disk : model.disks) {
        // Each bool comparison adds 0 or 1 to its count.
        disks += disk.kind != DiskKind::Core;
        sas += (disk.portType & 0x10000) != 0;
        foreign += disk.kind == DiskKind::Foreign;
        globalSpares += disk.globalSpare;
    }
    EXPECT_GE(disks, 8);
    EXPECT_GE(sas, 1);
    EXPECT_EQ(foreign, 1);
    EXPECT_EQ(globalSpares, 1);
    std::vector<std::string> levels;
    int systemVolumes = 0;
    for (const LogicalDevice& device : model.logicalDevices) {
        levels.push_back(device.level);
        systemVolumes += device.systemVolume;
    }
    // The order matters: the tests above find the RAID0 at index 2.
    EXPECT_EQ(levels, (std::vector<std::string>{"RAID5", "RAID1", "RAID0"}));
    EXPECT_EQ(systemVolumes, 1);
    EXPECT_EQ(model.seps.size(), 1u);
}

}  // namespace
}  // namespace sim
