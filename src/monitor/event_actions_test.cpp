/*
 * Tests writeSystemEventLog against a device test server, with a console capture, for each way the
 * device can answer. It also tests eventEnvironment's names and formatted values for a fixed set
 * of facts.
 */
#include "monitor/event_actions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "shared/device_frame.h"
#include "support/console_capture.h"
#include "support/device_test_server.h"
#include "support/process_runner.h"

namespace {

constexpr MessageArguments kArguments = {2, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint32_t kCritical = 1015;  // "Array %d has gone critical.", a critical message

// What writing the system log prints for each way the device answers; all of it goes to the console.
TEST(EventActions, SystemLogResultsAndMessages) {
    // Each case gives what the device answers, the result expected and the exact console text
    // expected.
    static const struct {
        std::uint32_t messageId;
        std::uint32_t deviceError;  // what the device control answers
        SystemLogResult result;
        const char* printed;
    } cases[] = {
        {kCritical, 0, SystemLogResult::kWritten, ""},
        {kCritical, device_frame::kErrorGenFailure, SystemLogResult::kFailed, "Error log:0x1f\n"},
        {999, 0, SystemLogResult::kFailed, "Couldn't translate message number 999\n"},
    };
    for (const auto& c : cases) {
        // A fresh server and counter for each case keep control operations from one case out of
        // the next.
        devicetest::DeviceTestServer server;
        std::atomic<int> controls{0};
        ASSERT_TRUE(server.serve("KXConfig0", [&](const devicetest::Request& request) {
            // Only control operations are counted. The check below expects exactly one for an id
            // the catalogue holds and none for an unknown id.
            controls += request.head.op == device_frame::kOpControl;
            devicetest::Reply reply;
            reply.error = c.deviceError;
            // On success the reply echoes the request's data; on failure only the error is set.
            if (c.deviceError == 0) reply.data = request.data;
            return reply;
        }));
        testsupport::ConsoleCapture console;
        EXPECT_EQ(c.result, writeSystemEventLog(c.messageId, kArguments)) << c.messageId;
        EXPECT_EQ(c.printed, console.text()) << c.messageId;
        // An id without an event code is decided before the device is addressed.
        EXPECT_EQ(c.messageId == 999 ? 0 : 1, controls.load()) << c.messageId;
    }

    // Pointing RORUDO_DEVICE_DIR at an empty directory leaves no device to open, which gives the
    // CreatFile message. The variable is removed afterwards so that it does not reach later tests.
    testsupport::TempDir empty;
    setenv("RORUDO_DEVICE_DIR", empty.path().c_str(), 1);
    testsupport::ConsoleCapture console;
    EXPECT_EQ(SystemLogResult::kFailed, writeSystemEventLog(kCritical, kArguments));
    EXPECT_EQ("Error: CreatFile Failed : 2\n", console.text());
    unsetenv("RORUDO_DEVICE_DIR");
}

TEST(EventActions, TheProgramsEnvironmentDescribesTheEvent) {
    EventFacts facts;
    // The largest 32-bit value checks that the sequence is written as an unsigned decimal.
    facts.sequence = 4294967295u;
    facts.messageId = 1015;
    facts.severityIndex = 4;
    // A negative offset of -330 minutes checks both the minus sign and a non-zero minutes field:
    // "-05:30".
    facts.time = platform::LocalTime{2026, 3, 7, 9, 5, 2, 6, 0, -330};
    facts.englishText = "Array 3 has gone critical.";
    facts.group = 2;
    const auto variables = eventEnvironment(facts);
    const std::pair<std::string, std::string> expected[] = {
        {"VEZER_EVENT_SEQUENCE", "4294967295"},
        {"VEZER_EVENT_ID", "1015"},
        {"VEZER_EVENT_SEVERITY", "Fatal"},
        {"VEZER_EVENT_TIME", "2026-03-07T09:05:02-05:30"},
        {"VEZER_EVENT_TEXT", "Array 3 has gone critical."},
        {"VEZER_CONTROLLER_GROUP", "2"},
    };
    ASSERT_EQ(variables.size(), std::size(expected));
    for (std::size_t i = 0; i < variables.size(); ++i) {
        EXPECT_EQ(variables[i].name, expected[i].first);
        EXPECT_EQ(variables[i].value, expected[i].second) << expected[i].first;
    }
}

}  // namespace
