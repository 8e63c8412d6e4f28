/*
 * Tests both machine-option functions. runStep copies a word list and appends a null past the last
 * word. It runs the step and collects the words left below the new count. It also expects every
 * slot from that count through the appended one to be null. The table tests compare the exact
 * refusal messages. For checkMachineOptions they require that a refusal prints something and an
 * acceptance prints nothing.
 */
#include "cli/machine_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/console_capture.h"

namespace {

struct Step {
    bool ok;
    MachineOptions options;
    std::vector<std::string> left;
};

Step runStep(std::vector<const char*> words) {
    Step step;
    auto count = static_cast<std::int32_t>(words.size());
    // The extra null gives the vector one slot beyond count, like the null after argv's last word,
    // and is checked again afterwards.
    words.push_back(nullptr);
    step.ok = runMachineOptionStep(count, words.data(), &step.options);
    for (std::int32_t i = 0; i < count; ++i) step.left.emplace_back(words[i]);
    // Covers both the slots freed by removals and the appended null.
    for (std::size_t i = static_cast<std::size_t>(count); i < words.size(); ++i) EXPECT_EQ(nullptr, words[i]) << i;
    return step;
}

// The options leave the command line wherever they stand; the other words keep their order.
TEST(MachineOptionStep, TakesTheOptionsOutWhereverTheyStand) {
    // Options are removed around "-M" and "-qa", and "out.prom" goes with "--metrics". Only the
    // four ordinary words remain, in their first order.
    Step step = runStep({"vezer", "--json", "-M", "-qa", "--metrics", "out.prom", "--health", "-v"});
    ASSERT_TRUE(step.ok);
    EXPECT_TRUE(step.options.json);
    EXPECT_TRUE(step.options.health);
    EXPECT_FALSE(step.options.version);
    EXPECT_STREQ("out.prom", step.options.metricsFile);
    EXPECT_EQ((std::vector<std::string>{"vezer", "-M", "-qa", "-v"}), step.left);

    step = runStep({"vezer", "-M", "-qa", "--version"});
    ASSERT_TRUE(step.ok);
    EXPECT_TRUE(step.options.version);
    EXPECT_EQ((std::vector<std::string>{"vezer", "-M", "-qa"}), step.left);

    // The file name is taken whatever it looks like; the program name is never an option.
    step = runStep({"--json", "--metrics", "--json"});
    ASSERT_TRUE(step.ok);
    EXPECT_FALSE(step.options.json);
    EXPECT_STREQ("--json", step.options.metricsFile);
    EXPECT_EQ((std::vector<std::string>{"--json"}), step.left);

    // Other spellings are not these options.
    step = runStep({"vezer", "-json", "--JSON", "--health=1"});
    ASSERT_TRUE(step.ok);
    EXPECT_FALSE(step.options.json);
    EXPECT_FALSE(step.options.health);
    EXPECT_EQ(4u, step.left.size());
}

TEST(MachineOptionStep, RefusesTwiceAndAMissingFileName) {
    static const struct {
        std::vector<const char*> words;
        const char* message;
    } cases[] = {
        {{"vezer", "--json", "-M", "--json"}, "multiple occurrences of the \"--json\" option detected\n"},
        {{"vezer", "--metrics", "a", "--metrics", "b"}, "multiple occurrences of the \"--metrics\" option detected\n"},
        {{"vezer", "-M", "-qa", "--metrics"}, "metrics option \"--metrics\" requires file name argument\n"},
    };
    // Each case has its own ConsoleCapture, so only that case's output is compared with its
    // message.
    for (const auto& c : cases) {
        testsupport::ConsoleCapture console;
        EXPECT_FALSE(runStep(c.words).ok) << c.message;
        EXPECT_EQ(c.message, console.text());
    }
}

// "--manage -v --query-all" passes because the query word may stand anywhere after the command.
// "-C -qa" fails because -qa counts only under -M. "-M -q -a 1" fails for metrics but passes for
// health.
TEST(CheckMachineOptions, EachOptionWithItsCommands) {
    MachineOptions json;
    json.json = true;
    MachineOptions metrics;
    metrics.metricsFile = "m.prom";
    MachineOptions health;
    health.health = true;
    static const struct {
        const MachineOptions* options;
        std::vector<const char*> words;
        bool accepted;
    } cases[] = {
        {&json, {"vezer", "-C", "-r1"}, true},
        {&json, {"vezer", "--follow", "-d", "5"}, false},
        {&metrics, {"vezer", "-M", "-qa"}, true},
        {&metrics, {"vezer", "--manage", "-v", "--query-all"}, true},
        {&metrics, {"vezer", "-F", "-d", "5"}, true},
        {&metrics, {"vezer", "-M", "-q", "-a", "1"}, false},
        {&metrics, {"vezer", "-C", "-qa"}, false},
        {&health, {"vezer", "-M", "-q", "-a", "1"}, true},
        {&health, {"vezer", "-M", "--query", "-a", "1"}, true},
        {&health, {"vezer", "-M", "-qa"}, true},
        {&health, {"vezer", "-M", "-gs"}, false},
        {&health, {"vezer", "-F"}, false},
    };
    for (const auto& c : cases) {
        testsupport::ConsoleCapture console;
        EXPECT_EQ(c.accepted, checkMachineOptions(*c.options, static_cast<std::int32_t>(c.words.size()), c.words.data()))
            << c.words[1];
        // A case is accepted exactly when nothing was printed.
        EXPECT_EQ(c.accepted, console.text().empty()) << c.words[1];
    }
}

}  // namespace
