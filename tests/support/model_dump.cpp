/*
 * Runs the simulator's dump control and parses its standard output as JSON, flagging a non-zero
 * exit.
 */
#include "support/model_dump.h"

#include <gtest/gtest.h>

namespace testsupport {

nlohmann::json dumpModel(const Simulator& sim) {
    const ProcessResult result = sim.ctl({"dump"});
    EXPECT_EQ(0, result.exitStatus) << result.standardError;
    return nlohmann::json::parse(result.standardOutput);
}

}  // namespace testsupport
