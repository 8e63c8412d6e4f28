// The host files in the device folder: the simulator removes a driver file only when it wrote it.
#include "oshost/host_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/model_json.h"
#include "model/scenarios.h"
#include "support/process_runner.h"

namespace sim {
namespace {

class HostFiles : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(modelFromJsonText(defaultScenarioText(), &model_, &error)) << error;
    }
    bool write(bool driverFile) {
        model_.host.driverFile = driverFile;
        std::string error;
        const bool written = writeHostFiles(model_, dir_.path(), &error);
        EXPECT_TRUE(written) << error;
        return written;
    }
    std::string driver() const { return dir_.file("system32/drivers/rorudo.sys"); }
    std::string contents(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    Model model_;
    testsupport::TempDir dir_;
};

TEST_F(HostFiles, ItsOwnDriverFileGoesWhenNoLongerWanted) {
    ASSERT_TRUE(write(true));
    ASSERT_TRUE(std::filesystem::exists(driver()));
    ASSERT_TRUE(write(false));
    EXPECT_FALSE(std::filesystem::exists(driver()));
    // Wanted again, it comes back.
    ASSERT_TRUE(write(true));
    EXPECT_TRUE(std::filesystem::exists(driver()));
}

TEST_F(HostFiles, SomeoneElsesDriverFileStays) {
    ASSERT_TRUE(write(false));  // makes the folder, with no driver file
    testsupport::writeFile(driver(), "a driver file put here by hand");
    ASSERT_TRUE(write(false));
    EXPECT_EQ("a driver file put here by hand", contents(driver()));

    // One the simulator wrote and someone then changed is no longer its own either.
    ASSERT_TRUE(write(true));
    testsupport::writeFile(driver(), contents(driver()) + "changed");
    ASSERT_TRUE(write(false));
    EXPECT_TRUE(std::filesystem::exists(driver()));
}

}  // namespace
}  // namespace sim
