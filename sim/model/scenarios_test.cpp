// The built-in scenarios: the default one equals sim/scenarios/default.json, both load, and the
// largest fills the configuration reply without overflowing it.
#include "model/scenarios.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "model/model_json.h"
#include "wire/config_records.h"

namespace sim {
namespace {

TEST(Scenarios, BuiltInDefaultEqualsTheShippedFile) {
    std::ifstream in(std::string(SIM_SOURCE_DIR) + "/scenarios/default.json");
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(nlohmann::json::parse(text.str()), nlohmann::json::parse(defaultScenarioText()));
}

TEST(Scenarios, DefaultIsTheSmallRealisticSystem) {
    Model model;
    std::string error;
    ASSERT_TRUE(modelFromJsonText(defaultScenarioText(), &model, &error)) << error;
    ASSERT_EQ(model.controllers.size(), 1u);
    EXPECT_NE(model.controllers[0].biosBuild.find('+'), std::string::npos);
    EXPECT_EQ(model.disks[0].kind, DiskKind::Core);
    int disks = 0, sas = 0, foreign = 0, globalSpares = 0;
    for (const Disk& disk : model.disks) {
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
    EXPECT_EQ(levels, (std::vector<std::string>{"RAID5", "RAID1", "RAID0"}));
    EXPECT_EQ(systemVolumes, 1);
    EXPECT_EQ(model.seps.size(), 1u);
}

TEST(Scenarios, LargestFillsTheReplyAndEveryRecordFits) {
    Model model;
    std::string error;
    ASSERT_TRUE(modelFromJsonText(largestScenarioText(), &model, &error)) << error;
    std::size_t bytes = 512;
    for (const auto& c : model.controllers) bytes += encodeController(c).size();
    for (const auto& d : model.disks) bytes += encodeDisk(model, d, Layout::Current).size();
    for (const auto& d : model.logicalDevices) bytes += encodeLogicalDevice(model, d).size();
    for (const auto& s : model.seps) bytes += encodeSep(s).size();
    EXPECT_LE(bytes + 4, kConfigReplySize);
    EXPECT_GT(bytes + 4 + 640, kConfigReplySize);  // no room for one more mirror
    EXPECT_EQ(model.disks.size(), 16u);
    EXPECT_EQ(model.seps.size(), 4u);

    auto reply = encodeConfigReply(model, Layout::Current);
    EXPECT_EQ(reply[bytes], 0);  // the ending tag follows the last record
}

}  // namespace
}  // namespace sim
