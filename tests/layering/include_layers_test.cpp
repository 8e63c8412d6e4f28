#include "include_layers.h"

#include <gtest/gtest.h>

namespace {

TEST(IncludeLayers, SourceTreeFollowsTheLayers) {
    const auto violations = includeLayerViolations(VEZER_SOURCE_DIR "/src");
    for (const auto& v : violations) ADD_FAILURE() << v;
    EXPECT_TRUE(violations.empty());
}

TEST(IncludeLayers, SimulatorTreeFollowsItsStack) {
    const auto violations = simIncludeLayerViolations(VEZER_SOURCE_DIR "/sim");
    for (const auto& v : violations) ADD_FAILURE() << v;
    EXPECT_TRUE(violations.empty());
}

// The fixture tree breaks each rule once; the checker must report exactly those lines.
TEST(IncludeLayers, FixtureTreeReportsEveryBrokenRule) {
    const std::vector<std::string> expected = {
        "arrays/create.cpp:3: arrays includes the command folder monitor",
        "config/walk.cpp:3: config includes upward from frontend",
        "config/walk.cpp:4: operating-system header <unistd.h>",
        "frontend/print.cpp:2: frontend includes upward from cli",
        "frontend/print.cpp:4: tests _WIN32 outside the platform layer",
        "frontend/print.cpp:7: test support outside a test",
        "manage/query.cpp:3: manage includes the command folder arrays",
    };
    EXPECT_EQ(expected, includeLayerViolations(VEZER_SOURCE_DIR "/tests/layering/fixture/src"));
}

// The simulator's fixture tree includes upward once and includes src/ beyond the frame header once; its
// downward includes, the frame header, a test's support header and the file at its root pass.
TEST(IncludeLayers, SimulatorFixtureTreeReportsEveryBrokenRule) {
    const std::vector<std::string> expected = {
        "model/scenario.cpp:3: model includes upward from wire",
        "wire/reply.cpp:4: wire includes src/platform/platform.h, not the shared frame header",
    };
    EXPECT_EQ(expected, simIncludeLayerViolations(VEZER_SOURCE_DIR "/tests/layering/fixture/sim"));
}

}  // namespace
