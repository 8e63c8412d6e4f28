// The metrics file, the health status, the version line and the rules of the new options, end to end:
// promtool accepts the file, a real prometheus-node-exporter serves it through its textfile collector,
// and "--health" gives 0, 2 and 3 on systems built for each.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/process_runner.h"
#include "support/simulator.h"

extern char** environ;

namespace {

using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::Simulator;

// promtool's verdict on a metrics file: exit 0 and nothing on standard error when it is clean.
ProcessResult promtoolCheck(const std::string& text) {
    ProcessOptions options;
    options.argv = {"/usr/bin/promtool", "check", "metrics"};
    options.standardInput = text;
    return testsupport::runProcess(options);
}

// A loopback TCP port nobody listens on at the moment it was asked for.
int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    close(fd);
    return ntohs(address.sin_port);
}

// The body of GET path from 127.0.0.1:port, or "" when nothing answers.
std::string httpGet(int port, const std::string& path) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[65536];
            for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, got);
        }
    }
    close(fd);
    const std::size_t body = reply.find("\r\n\r\n");
    return body == std::string::npos ? "" : reply.substr(body + 4);
}

// A prometheus-node-exporter with only its textfile collector, on a loopback port, reading folder.
class NodeExporter {
  public:
    explicit NodeExporter(const std::string& folder) : port_(freeLoopbackPort()) {
        const std::vector<std::string> words = {
            "/usr/bin/prometheus-node-exporter", "--web.listen-address=127.0.0.1:" + std::to_string(port_),
            "--collector.disable-defaults", "--collector.textfile",
            "--collector.textfile.directory=" + folder};
        std::vector<char*> argv;
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        // Its log lines are of no use to the test's output.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (port_ <= 0 || posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~NodeExporter() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    NodeExporter(const NodeExporter&) = delete;
    NodeExporter& operator=(const NodeExporter&) = delete;

    bool started() const { return pid_ > 0; }
    // What it serves, waiting up to ten seconds for it to listen.
    std::string metrics() const {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string body = httpGet(port_, "/metrics");
            if (!body.empty()) return body;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

  private:
    int port_;
    pid_t pid_ = -1;
};

bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

class Metrics : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sim_.ready()) << sim_.startError(); }
    std::string writeMetrics() {
        const auto result = sim_.runVezer({"-M", "-qa", "--metrics", file_});
        EXPECT_EQ(0, result.exitStatus) << result.standardOutput;
        return testsupport::readFile(file_);
    }

    Simulator sim_{testsupport::defaultSimulatorOptions()};
    testsupport::TempDir folder_;
    std::string file_ = folder_.file("vezer.prom");
};

TEST_F(Metrics, PromtoolAcceptsTheFile) {
    std::string text = writeMetrics();
    ProcessResult check = promtoolCheck(text);
    EXPECT_EQ(0, check.exitStatus) << check.standardOutput << check.standardError << text;
    EXPECT_EQ("", check.standardError);
    EXPECT_TRUE(hasLine(text, "vezer_up 1")) << text;
    EXPECT_TRUE(hasLine(text, R"(vezer_array_info{array="2",level="RAID1",name="System Disk"} 1)")) << text;
    EXPECT_TRUE(hasLine(text, R"(vezer_array_size_bytes{array="1"} 1945600000000)")) << text;
    EXPECT_TRUE(hasLine(text, R"(vezer_disk_healthy{disk="1",serial="WX41A1000001"} 1)")) << text;
    EXPECT_TRUE(hasLine(text, R"(vezer_disk_size_bytes{disk="9"} 2000398934016)")) << text;
    EXPECT_TRUE(hasLine(text, "# TYPE vezer_array_task_progress_ratio gauge")) << text;

    // A degraded system with a rebuild running and an event logged.
    ASSERT_EQ(0, sim_.ctl({"clock", "freeze"}).exitStatus);
    ASSERT_EQ(0, sim_.ctl({"disk", "fail", "2"}).exitStatus);
    text = writeMetrics();
    check = promtoolCheck(text);
    EXPECT_EQ(0, check.exitStatus) << check.standardOutput << check.standardError << text;
    EXPECT_TRUE(hasLine(text, R"(vezer_array_healthy{array="1"} 0)")) << text;
    EXPECT_TRUE(hasLine(text, R"(vezer_array_task_progress_ratio{array="1",task="RESTORE"} 0)")) << text;
    EXPECT_TRUE(hasLine(text, R"(vezer_disk_healthy{disk="2",serial="WX41A1000002"} 0)")) << text;
    EXPECT_FALSE(hasLine(text, "vezer_last_event_sequence 0")) << text;
}

TEST_F(Metrics, NodeExporterServesTheFile) {
    (void)writeMetrics();
    NodeExporter exporter(folder_.path());
    ASSERT_TRUE(exporter.started());
    std::string served = exporter.metrics();
    EXPECT_TRUE(hasLine(served, R"(vezer_array_healthy{array="1"} 1)")) << served;
    EXPECT_TRUE(hasLine(served, "vezer_up 1")) << served;
    // The collector reports the file as read without error.
    EXPECT_TRUE(hasLine(served, "node_textfile_scrape_error 0")) << served;

    ASSERT_EQ(0, sim_.ctl({"disk", "fail", "2"}).exitStatus);
    (void)writeMetrics();
    served = exporter.metrics();
    EXPECT_TRUE(hasLine(served, R"(vezer_array_healthy{array="1"} 0)")) << served;
}

// Without a driver the file still says so.
TEST(MetricsWithoutDriver, UpIsZero) {
    testsupport::TempDir empty;
    ProcessOptions options;
    options.argv = {VEZER_BINARY, "-M", "-qa", "--metrics", empty.file("vezer.prom")};
    options.extraEnv["RORUDO_DEVICE_DIR"] = empty.path();
    const ProcessResult result = testsupport::runProcess(options);
    EXPECT_EQ(1, result.exitStatus);
    const std::string text = testsupport::readFile(empty.file("vezer.prom"));
    EXPECT_TRUE(hasLine(text, "vezer_up 0")) << text;
    EXPECT_EQ(0, promtoolCheck(text).exitStatus) << text;
}

// Follow mode writes the file after each poll; it runs until it is stopped.
TEST_F(Metrics, FollowModeWritesAfterEachPoll) {
    (void)sim_.runVezer({"-F", "-d", "1", "--metrics", file_}, "", 3);
    const std::string text = testsupport::readFile(file_);
    EXPECT_TRUE(hasLine(text, "vezer_up 1")) << text;
    EXPECT_TRUE(hasLine(text, R"(vezer_array_healthy{array="3"} 1)")) << text;
}

// "--health": 0 with every array normal, 2 with one degraded or rebuilding, 3 with one off-line; 1 when
// the command failed. Only the arrays the query names count.
TEST(Health, StatusFollowsTheArrays) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    const auto status = [&sim](std::vector<std::string> words) {
        words.push_back("--health");
        return sim.runVezer(words).exitStatus;
    };
    ASSERT_EQ(0, sim.ctl({"clock", "freeze"}).exitStatus);  // the rebuild below stays where it is
    EXPECT_EQ(0, status({"-M", "-qa"}));
    EXPECT_EQ(1, status({"-M", "-q"}));
    ASSERT_EQ(0, sim.ctl({"disk", "fail", "2"}).exitStatus);  // array 1: critical, rebuilding
    EXPECT_EQ(2, status({"-M", "-qa"}));
    EXPECT_EQ(0, status({"-M", "-q", "-a", "2", "3"}));
    ASSERT_EQ(0, sim.ctl({"disk", "fail", "7"}).exitStatus);  // array 3, a RAID0: off-line
    EXPECT_EQ(3, status({"-M", "-qa"}));
    EXPECT_EQ(3, status({"-M", "-q", "-a", "3"}));
    EXPECT_EQ(2, status({"-M", "-q", "-a", "1", "2"}));
    // The report itself is unchanged.
    EXPECT_EQ(sim.runVezer({"-M", "-qa"}).standardOutput, sim.runVezer({"-M", "-qa", "--health"}).standardOutput);
}

// After a rebuild the array is normal again: 0.
TEST(Health, RebuildDoneIsNormal) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    ASSERT_EQ(0, sim.ctl({"clock", "freeze"}).exitStatus);
    ASSERT_EQ(0, sim.ctl({"disk", "fail", "2"}).exitStatus);
    EXPECT_EQ(2, sim.runVezer({"-M", "-qa", "--health"}).exitStatus);
    ASSERT_EQ(0, sim.ctl({"clock", "advance", "200"}).exitStatus);
    EXPECT_EQ(0, sim.runVezer({"-M", "-qa", "--health"}).exitStatus);
}

TEST(Version, PrintsTheLineWithoutTheDriver) {
    testsupport::TempDir empty;
    ProcessOptions options;
    options.argv = {VEZER_BINARY, "--version"};
    options.extraEnv["RORUDO_DEVICE_DIR"] = empty.path();
    ProcessResult result = testsupport::runProcess(options);
    EXPECT_EQ("vezer 6.2.0-00060\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    // Wherever it stands, and before any command.
    options.argv = {VEZER_BINARY, "-M", "-qa", "--version"};
    result = testsupport::runProcess(options);
    EXPECT_EQ("vezer 6.2.0-00060\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
}

// The options are refused where they do not belong, before anything reaches the driver.
TEST(MachineOptions, RefusedWhereTheyDoNotBelong) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    testsupport::TempDir folder;
    const std::string file = folder.file("m.prom");
    static const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"-M", "-q", "-a", "1", "--metrics", "FILE"}, "the \"--metrics\" option goes with -M -qa or -F only\n"},
        {{"-C", "-r1", "-d", "1", "2", "--metrics", "FILE"}, "the \"--metrics\" option goes with -M -qa or -F only\n"},
        {{"--health", "-C", "-r1", "-d", "1", "2"}, "the \"--health\" option goes with -M -q or -M -qa only\n"},
        {{"-M", "-gs", "--health"}, "the \"--health\" option goes with -M -q or -M -qa only\n"},
        // A JSON run refuses in JSON.
        {{"-F", "-d", "5", "--json"},
         "{\"schema\": \"vezer.result/1\", \"error\": \"the \\\"--json\\\" option does not go with follow mode\"}\n"},
        {{"-M", "-qa", "--json", "--json"}, "multiple occurrences of the \"--json\" option detected\n"},
        {{"--health", "-M", "-qa", "--health"}, "multiple occurrences of the \"--health\" option detected\n"},
        {{"-M", "-qa", "--metrics"}, "metrics option \"--metrics\" requires file name argument\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        for (std::string& word : words)
            if (word == "FILE") word = file;
        ASSERT_EQ(0, sim.ctl({"journal", "--clear"}).exitStatus);
        const auto result = sim.runVezer(words);
        // The option step runs before the "\n\n"; a JSON document has no blank lines either.
        const bool early = c.message[0] == 'm' || c.message[0] == '{';
        EXPECT_EQ(early ? std::string(c.message) : "\n\n" + std::string(c.message), result.standardOutput)
            << testsupport::commandLine(words);
        EXPECT_EQ(1, result.exitStatus) << testsupport::commandLine(words);
        EXPECT_EQ("", sim.ctl({"journal"}).standardOutput) << testsupport::commandLine(words);
    }
    EXPECT_EQ("", testsupport::readFile(file));
}

}  // namespace
