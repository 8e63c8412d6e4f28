// The host's drives and volumes follow the arrays the driver exposes: one each, also while a transform
// gives an array a second part.
#include "oshost/host_layout.h"

#include <gtest/gtest.h>

#include "model/array_transform.h"
#include "model/lookups.h"
#include "model/model_json.h"
#include "model/scenarios.h"

namespace sim {
namespace {

std::vector<int> driveArrays(const Model& model) {
    std::vector<int> arrays;
    for (const PhysicalDrive& drive : physicalDrives(model)) arrays.push_back(drive.array);
    return arrays;
}

std::string volumeText(const Model& model) {
    std::string text;
    for (const VolumeLayout& volume : volumeLayouts(model)) {
        text += volume.letter;
        for (int disk : volume.disks) text += " " + std::to_string(disk);
        text += ";";
    }
    return text;
}

TEST(HostLayout, ATransformAddsNoDriveNorVolume) {
    Model model;
    std::string error;
    ASSERT_TRUE(modelFromJsonText(defaultScenarioText(), &model, &error)) << error;
    const std::vector<int> drives = driveArrays(model);
    const std::string volumes = volumeText(model);
    EXPECT_EQ((std::vector<int>{1, 2, 3, -1}), drives);

    // Array 1 (RAID5 on disks 1-3) onto a four-disk RAID5: its destination part follows it.
    CreatePlan plan;
    plan.type = 7157;
    plan.legs = 1;
    plan.width = 4;
    plan.size = 1000;
    for (std::uint16_t route : {1, 2, 3, 11}) plan.members.push_back(findDiskByRoute(model, route)->id);
    ASSERT_EQ(1u, startTransform(model, model.logicalDevices[0].id, plan));
    ASSERT_EQ(model.logicalDevices[0].deviceRoute, model.logicalDevices[1].deviceRoute);

    EXPECT_EQ(drives, driveArrays(model));
    EXPECT_EQ(volumes, volumeText(model));
}

}  // namespace
}  // namespace sim
