// Fixtures for the end-to-end tests: a simulator of the test's own, or one shared by a whole suite.
//
//   class DeleteArray : public testsupport::SimulatorTest {
//     protected:
//       DeleteArray() : SimulatorTest(testsupport::testScenario("devices.json")) {}
//   };
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/simulator.h"

namespace testsupport {

#if defined(RORUDO_SIM_BINARY) && defined(VEZER_BINARY)

// A simulator on the built-in scenario (or scenarioFile) for each test, its journal empty when the test
// begins.
class SimulatorTest : public testing::Test {
  protected:
    explicit SimulatorTest(const std::string& scenarioFile = "")
        : sim_(defaultSimulatorOptions(scenarioFile)) {}

    void SetUp() override {
        ASSERT_TRUE(sim_.ready()) << sim_.startError();
        clearJournal();
    }

    void clearJournal() { testsupport::clearJournal(sim_); }

    // A ctl verb the test relies on: its failure fails the test.
    void ctl(const std::vector<std::string>& words) {
        const ProcessResult result = sim_.ctl(words);
        ASSERT_EQ(0, result.exitStatus) << result.standardError;
    }

    // Runs vezer with args and standardInput: its output must be output exactly and its status exitStatus.
    void expectRun(const std::vector<std::string>& args, const std::string& standardInput,
                   const std::string& output, int exitStatus) {
        expectVezer(sim_, args, standardInput, output, exitStatus);
    }

    Simulator sim_;
};

// One simulator for every test of a suite whose tests change nothing (reports, refused command lines):
// started before the suite's first test, stopped after its last. A suite on another scenario hides
// SetUpTestSuite with one that calls startSharedSimulator(scenarioFile).
class SharedSimulatorTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { startSharedSimulator(); }
    static void TearDownTestSuite() { sim_.reset(); }
    static void startSharedSimulator(const std::string& scenarioFile = "") {
        sim_ = std::make_unique<Simulator>(defaultSimulatorOptions(scenarioFile));
    }

    void SetUp() override {
        ASSERT_NE(nullptr, sim_);
        ASSERT_TRUE(sim_->ready()) << sim_->startError();
    }

    static inline std::unique_ptr<Simulator> sim_;
};

#endif

}  // namespace testsupport
