// The device files over a real FUSE mount, served from the server's loop on its own thread while the
// test reads and writes the files like any program would.
#include "fuse/device_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <thread>

#include "control/ctl_client.h"
#include "model/model_json.h"
#include "model/scenarios.h"
#include "server/server.h"
#include "shared/device_frame.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace sim {
namespace {

// One open device file; each open is a channel of its own.
class DeviceFile {
  public:
    explicit DeviceFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)), error_(errno) {}
    ~DeviceFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;
    bool isOpen() const { return fd_ >= 0; }
    int openError() const { return error_; }

    // The errno of a failed transfer, 0 on success.
    int write(std::uint64_t offset, const std::vector<std::uint8_t>& data) {
        ssize_t n = ::pwrite(fd_, data.data(), data.size(), static_cast<off_t>(offset));
        if (n < 0) return errno;
        return n == static_cast<ssize_t>(data.size()) ? 0 : -1;
    }
    int read(std::uint64_t offset, std::uint32_t length, std::vector<std::uint8_t>* data) {
        data->assign(length, 0xEE);
        ssize_t n = ::pread(fd_, data->data(), length, static_cast<off_t>(offset));
        if (n < 0) return errno;
        data->resize(static_cast<std::size_t>(n));
        return 0;
    }

    std::uint32_t channelId() {
        std::vector<std::uint8_t> block;
        return read(0, 1024, &block) == 0 && block.size() == 1024 ? device_frame::getU32(block.data()) : 0;
    }
    // A read request for code: the write of the request block, then the read of the reply.
    int readRequest(std::uint32_t channel, std::uint32_t code, std::uint32_t length,
                    std::vector<std::uint8_t>* reply, std::uint32_t parameter = 0) {
        const std::vector<std::uint8_t> block = testsupport::readRequestBlock(channel, code, parameter);
        if (int error = write(channel * 512ull, block); error != 0) return error;
        return read(channel * 512ull, length, reply);
    }
    std::uint32_t lastStatus(std::uint32_t channel) {
        std::vector<std::uint8_t> reply;
        return readRequest(channel, 4118, 8192, &reply) == 0 && reply.size() >= 4
                   ? device_frame::getU32(reply.data())
                   : 0;
    }
    // Command 39 (post a message) stamped with generation.
    int postMessage(std::uint32_t channel, std::uint64_t generation) {
        return write(channel * 512ull, testsupport::commandBlock(channel, 39, generation, {1037}));
    }

  private:
    int fd_;
    int error_;
};

// Listed among the mounts, also when the file system behind it is dead (stat then fails).
bool isMounted(const std::string& path) {
    std::string mounts = testsupport::readFile("/proc/self/mounts");
    return mounts.find(" " + path + " ") != std::string::npos;
}

class DeviceFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no usable /dev/fuse here";
        Model model;
        std::string error;
        ASSERT_TRUE(modelFromJsonText(defaultScenarioText(), &model, &error)) << error;
        state_ = std::make_unique<SimState>(std::move(model));
        server_ = std::make_unique<Server>(*state_, dir_.file("dev"), "");
        ASSERT_TRUE(server_->listen(&error)) << error;
        files_ = std::make_unique<DeviceFiles>(*state_);
        ASSERT_TRUE(files_->mount(mount_, &error)) << error;
        server_->watch(files_->descriptor(), [this] { return files_->serveOne(); });
        thread_ = std::thread([this] { server_->run(); });
    }
    void TearDown() override { stopServing(); }

    void stopServing() {
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
        if (files_) files_->unmount();  // before the folder holding the mount point goes
    }

    int ctl(const std::vector<std::string>& words) { return runCtlClient(dir_.file("dev"), words); }
    std::string path(const std::string& device) const { return mount_ + "/" + device; }

    testsupport::TempDir dir_;
    std::string mount_ = dir_.file("files");
    std::unique_ptr<SimState> state_;
    std::unique_ptr<Server> server_;
    std::unique_ptr<DeviceFiles> files_;
    std::thread thread_;
};

TEST_F(DeviceFilesTest, EachOpenIsAChannelAndTransfersGoThroughTheEngine) {
    DeviceFile a(path("KXConfig0")), b(path("KXConfig0")), route(path("Device0_3"));
    ASSERT_TRUE(a.isOpen() && b.isOpen() && route.isOpen());
    std::uint32_t ia = a.channelId(), ib = b.channelId(), ir = route.channelId();
    EXPECT_NE(ia, 0u);
    EXPECT_EQ(std::set<std::uint32_t>({ia, ib, ir}).size(), 3u);
    EXPECT_EQ(a.channelId(), ia);  // the same open keeps its channel

    std::vector<std::uint8_t> reply;
    ASSERT_EQ(a.readRequest(ia, 4096, 65536, &reply), 0);
    ASSERT_EQ(reply.size(), 65536u);  // the whole reply, not cut at a page or a cached size
    std::uint64_t generation = device_frame::getU64(&reply[52]);
    EXPECT_EQ(device_frame::getU32(&reply[512]), 9662u);  // the controller record first

    // A change through the file advances nothing (a posted message), a stale stamp is refused with 38.
    EXPECT_EQ(a.postMessage(ia, generation), 0);
    EXPECT_EQ(a.postMessage(ia, generation + 5), EIO);
    EXPECT_EQ(a.lastStatus(ia), 38u);

    stopServing();
    std::vector<std::string> devices, ops;
    std::vector<std::uint64_t> offsets;
    for (const JournalEntry& entry : state_->engine.journal().entries()) {
        devices.push_back(entry.device);
        ops.push_back(entry.op);
        offsets.push_back(entry.offset);
    }
    // Four channel-id reads, then the read request as the write and read of the files.
    ASSERT_GE(devices.size(), 6u);
    EXPECT_EQ(devices[2], "Device0_3");
    EXPECT_EQ(devices[4], "KXConfig0");
    EXPECT_EQ(ops[4], "write");
    EXPECT_EQ(offsets[4], ia * 512ull);
    EXPECT_EQ(ops[5], "read");
    EXPECT_EQ(offsets[5], ia * 512ull);
}

TEST_F(DeviceFilesTest, RefusalsAndInjectedStatusesFailTheTransferWithAnErrno) {
    DeviceFile file(path("KXConfig0"));
    ASSERT_TRUE(file.isOpen());
    std::uint32_t channel = file.channelId();
    std::vector<std::uint8_t> reply;

    // A reply read without a read request: EIO, and the driver's status says why.
    EXPECT_EQ(file.read(channel * 512ull, 8192, &reply), EIO);
    EXPECT_EQ(file.lastStatus(channel), 24u);
    // Offsets that are no channel of this simulator.
    EXPECT_EQ(file.read(channel * 512ull + 7, 8192, &reply), EINVAL);
    EXPECT_EQ(file.read(999 * 512ull, 8192, &reply), EINVAL);

    ASSERT_EQ(ctl({"inject", "--command", "4096", "--status", "77"}), 0);
    EXPECT_EQ(file.readRequest(channel, 4096, 65536, &reply), EIO);
    EXPECT_EQ(file.lastStatus(channel), 77u);
    EXPECT_EQ(file.readRequest(channel, 4096, 65536, &reply), 0);  // injected once only

    ASSERT_EQ(ctl({"stale", "--count", "2"}), 0);
    std::uint64_t generation = device_frame::getU64(&reply[52]);
    EXPECT_EQ(file.postMessage(channel, generation), EIO);
    EXPECT_EQ(file.postMessage(channel, generation), EIO);
    EXPECT_EQ(file.lastStatus(channel), 38u);
    EXPECT_EQ(file.postMessage(channel, generation), 0);
}

TEST_F(DeviceFilesTest, FilesFollowTheDevicesAndTheMountEndsWithTheServing) {
    auto listed = [this] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mount_))
            names.insert(entry.path().filename().string());
        return names;
    };
    std::set<std::string> before = listed();
    EXPECT_TRUE(before.count("KXConfig0") && before.count("Device0_3"));
    EXPECT_FALSE(before.count("KXConfig1"));

    ASSERT_EQ(ctl({"disk", "remove", "3"}), 0);
    EXPECT_FALSE(listed().count("Device0_3"));
    DeviceFile gone(path("Device0_3"));
    EXPECT_FALSE(gone.isOpen());
    EXPECT_EQ(gone.openError(), ENOENT);
    ASSERT_EQ(ctl({"disk", "insert", "3"}), 0);
    EXPECT_TRUE(DeviceFile(path("Device0_3")).isOpen());

    EXPECT_TRUE(isMounted(mount_));
    stopServing();
    EXPECT_FALSE(isMounted(mount_));
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// serve and exec mount the files for as long as they serve, and not a moment longer.
TEST(DeviceFilesCommandTest, ServeAndExecMountTheFilesOnlyWhileServing) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no usable /dev/fuse here";
    testsupport::TempDir dir;
    const std::string sim = RORUDO_SIM_BINARY, mount = dir.file("files");
    // A simulator or a mount (also a dead one) left behind is taken down on the way out.
    const std::string script =
        "files=$2\n"
        "mounted() { grep -q \" $files \" /proc/self/mounts; }\n"
        "\"$0\" serve --dir \"$1/dev\" --files \"$2\" > \"$1/ready\" & pid=$!\n"
        "trap 'kill $pid 2>/dev/null; wait $pid; mounted && umount -l \"$files\"' EXIT\n"
        "for i in $(seq 100); do grep -q ready \"$1/ready\" && break; sleep 0.1; done\n"
        "mounted && test -f \"$2/KXConfig0\" || exit 3\n"
        "kill -TERM $pid; wait $pid || exit 4\n"
        "mounted && exit 5\n"
        "\"$0\" exec --files \"$2\" -- sh -c 'grep -q \" $0 \" /proc/self/mounts && head -c 4 "
        "\"$0/Device0_3\"' "
        "\"$2\" >/dev/null || exit 6\n"
        "mounted && exit 7\n"
        "exit 0\n";
    testsupport::ProcessOptions options;
    options.argv = {"/bin/sh", "-c", script, sim, dir.path(), mount};
    testsupport::ProcessResult result = testsupport::runProcess(options);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
}

}  // namespace
}  // namespace sim
