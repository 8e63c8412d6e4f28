// Reading a model from JSON: what validation and the reader refuse, and a round trip that keeps the model.
#include "model/model_json.h"

#include <gtest/gtest.h>

#include "model/disk_faults.h"
#include "model/models_for_tests.h"

namespace sim {
namespace {

// Each case gives text that must be refused and a fragment the error has to contain. Only that
// fragment, searched as a substring, needs to stay stable in the message.
TEST(ModelJson, ValidationNamesWhatIsWrong) {
    struct Case {
        const char* what;
        const char* json;
        const char* expected;
    } cases[] = {
        {"unknown level", R"({"disks":[{"id":1,"deviceRoute":1,"capacity":10}],
            "logicalDevices":[{"id":5,"deviceRoute":2,"level":"RAID7"}]})",
         "unknown level"},
        {"counts against level", R"({"disks":[{"id":1,"deviceRoute":1,"capacity":10}],
            "logicalDevices":[{"id":5,"deviceRoute":2,"level":"RAID5","firstCount":1,"secondCount":2,
            "elements":[{"diskId":1,"size":1},{"diskId":1,"offset":1,"size":1}]}]})",
         "do not make a RAID5"},
        {"missing elements", R"({"disks":[{"id":1,"deviceRoute":1,"capacity":10}],
            "logicalDevices":[{"id":5,"deviceRoute":2,"level":"RAID1","firstCount":1,"secondCount":2,
            "elements":[{"diskId":1,"size":1}]}]})",
         "first count x second count"},
        {"unknown member", R"({"disks":[{"id":1,"deviceRoute":1,"capacity":10}],
            "logicalDevices":[{"id":5,"deviceRoute":2,"level":"VOLUME","elements":[{"diskId":7,"size":1}]}]})",
         "unknown disk"},
        {"element past the end", R"({"disks":[{"id":1,"deviceRoute":1,"capacity":10}],
            "logicalDevices":[{"id":5,"deviceRoute":2,"level":"VOLUME","elements":[{"diskId":1,"offset":5,"size":6}]}]})",
         "beyond the end"},
        {"shared route", R"({"disks":[{"id":1,"deviceRoute":1},{"id":2,"deviceRoute":1}]})", "share route"},
        {"duplicate id", R"({"disks":[{"id":1,"deviceRoute":1},{"id":1,"deviceRoute":2}]})", "unique"},
        {"bad enum", R"({"disks":[{"id":1,"deviceRoute":1,"state":"broken"}]})", "unknown value"},
        {"unknown volume fault", R"({"host":{"volumes":[{"letter":"C","arrays":[],"fault":"gone"}]}})",
         "\"refused\" or \"no-extents\""},
        {"not json", "{", "parse error"},
    };
    for (const auto& c : cases) {
        Model model;
        std::string error;
        EXPECT_FALSE(modelFromJsonText(c.json, &model, &error)) << c.what;
        // A result of npos means the fragment is missing. The case name and full error are printed
        // so the failing case can be told apart.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

// Starts from the default model and changes it in ways a plain default would not show: a failed
// disk, a SMART page, flash bytes, and host volumes with and without a fault. It then writes,
// reads and writes again.
TEST(ModelJson, JsonRoundTripKeepsTheModel) {
    Model model = defaultModel();
    std::string error;
    // failDisk posts a DriveFailed event, so the round trip also carries the event list.
    ASSERT_TRUE(failDisk(model, 4, &error));
    model.disks[1].smartPages[0xD0] = {1, 2, 3};
    model.controllers[0].flash = {0xFF, 0x00};
    model.host.volumes = {HostVolume{'C', {2}, "no-extents"}, HostVolume{'D', {1}, ""}};
    Model again;
    // dump turns the model into text, so reading goes through the same parser as scenario files.
    ASSERT_TRUE(modelFromJsonText(modelToJson(model).dump(), &again, &error)) << error;
    // Comparing the two JSON values checks that reading keeps every field the writer emits.
    EXPECT_EQ(modelToJson(again), modelToJson(model));
}

}  // namespace
}  // namespace sim
