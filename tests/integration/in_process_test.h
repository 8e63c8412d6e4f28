// The fixture of the integration tests that call the tool's functions in-process: RORUDO_DEVICE_DIR names
// the simulator's devices while the test runs, and group_ is its one controller group ("Core1").
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "channel/group_record.h"
#include "support/simulator_test.h"

class InProcessTest : public testsupport::SimulatorTest {
  protected:
    explicit InProcessTest(const std::string& scenarioFile = "") : SimulatorTest(scenarioFile) {}

    void SetUp() override {
        SimulatorTest::SetUp();
        if (HasFatalFailure()) return;
        setenv("RORUDO_DEVICE_DIR", sim_.dir().c_str(), 1);
        KX_MakeGroupRecord(&group_, 1, ".", "Core1");
    }
    void TearDown() override { unsetenv("RORUDO_DEVICE_DIR"); }

    KX_GroupRecord group_{};
};
