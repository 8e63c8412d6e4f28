// Manage command lines made at random from the options and values a user might type, run through the real
// vezer against rorudo-sim: each ends with exit status 0 or 1 and, when it fails, says why; none crashes
// or hangs. The seed is fixed so that a failure can be replayed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/simulator.h"

namespace {

const char* const kWords[] = {
    "-q",
    "-qa",
    "-as",
    "-rs",
    "-ags",
    "-rgs",
    "-bon",
    "-boff",
    "-ca",
    "-cd",
    "-cs",
    "-ce",
    "-cbs",
    "-cbe",
    "-gs",
    "-p",
    "-id",
    "-cm",
    "-ptr",
    "-rcv",
    "-rsc",
    "-h",
    "-uh",
    "-n",
    "-a",
    "-ct",
    "-d",
    "-v",
    "-b",
    "-ras",
    "-t",
    "-ul",
    "-sg",
    "-l",
    "-at",
    "-f",
    "-fr",
    "-fn",
    "-ff",
    "-sa",
    "-sp",
    "-ww",
    "-ev",
    "-se",
    "-lang",
    "--query",
    "--disk",
    "--array",
    "-?",
    "-zz",
    "*",
    "0",
    "1",
    "2",
    "5",
    "8",
    "9",
    "10",
    "12",
    "20",
    "99",
    "123",
    "-1",
    "+3",
    "3x",
    "0010",
    "on",
    "off",
    "rw",
    "nc",
    "pause",
    "remove",
    "0x5000009871234748",
    "0x",
    "^name",
    "",
    " 4",
    "-2147483649",
    "99999999999999999999",
};

TEST(ManageRandomLines, NeverCrash) {
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    std::mt19937 random(20261213u);
    const std::size_t vocabulary = sizeof kWords / sizeof kWords[0];
    for (int run = 0; run < 120; ++run) {
        std::vector<std::string> args{"-M"};
        const int length = 1 + static_cast<int>(random() % 7);
        for (int i = 0; i < length; ++i) args.push_back(kWords[random() % vocabulary]);
        // Now and then a long word or a long list.
        if (random() % 10 == 0) args.push_back(std::string(300, 'w'));
        if (random() % 10 == 0) args.insert(args.end(), 70, std::to_string(random() % 12));

        std::string line;
        for (const std::string& arg : args) line += "[" + arg + "] ";
        const auto result = sim.runVezer(args, "", 20);
        ASSERT_FALSE(result.timedOut) << line;
        ASSERT_TRUE(result.exitStatus == 0 || result.exitStatus == 1) << line << "\n" << result.standardError;
        EXPECT_EQ("", result.standardError) << line;
        EXPECT_EQ(0u, result.standardOutput.find("\n\n")) << line;
        if (result.exitStatus == 1) {
            EXPECT_GT(result.standardOutput.size(), 2u) << line << ": failed silently";
        }
    }
}

}  // namespace
