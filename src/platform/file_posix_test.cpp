// Plain files on POSIX hosts: reading only regular files, and files written whole beside their name.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/process_runner.h"

namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Files : public testing::Test {
  protected:
    testsupport::TempDir dir_;
};

// A FIFO would hold the open until a writer comes, a device may never end: only regular files are read,
// and the refusal comes at once.
TEST_F(Files, ReadingTakesOnlyRegularFiles) {
    const std::string fifo = dir_.file("fifo");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    testsupport::writeFile(dir_.file("plain"), "bytes");
    const struct {
        std::string name;
        bool opens;
        platform::FileKind kind;
    } cases[] = {
        {dir_.file("plain"), true, platform::FileKind::kRegular},
        {fifo, false, platform::FileKind::kOther},
        {"/dev/null", false, platform::FileKind::kOther},
        {dir_.path(), false, platform::FileKind::kOther},
        {dir_.file("missing"), false, platform::FileKind::kMissing},
    };
    for (const auto& c : cases) {
        platform::File* file = platform::fileOpen(c.name.c_str(), platform::FileMode::kRead);
        EXPECT_EQ(c.opens, file != nullptr) << c.name;
        if (file != nullptr) {
            char bytes[8] = {};
            EXPECT_EQ(5, platform::fileRead(file, bytes, sizeof bytes));  // a blocking read, as before
        }
        platform::fileClose(file);
        EXPECT_EQ(c.kind, platform::fileKind(c.name.c_str())) << c.name;
    }
}

TEST_F(Files, WrittenWholeTheFileAppearsOnlyWhenCommitted) {
    const std::string name = dir_.file("copy.bin");
    testsupport::writeFile(name, "old contents");
    platform::File* file = platform::fileCreateBeside(name.c_str());
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(3, platform::fileWrite(file, "new", 3));
    EXPECT_EQ("old contents", testsupport::readFile(name));  // nothing seen until the commit
    EXPECT_EQ(2u, namesIn(dir_.path()).size());
    EXPECT_TRUE(platform::fileCommit(file));
    EXPECT_EQ("new", testsupport::readFile(name));
    EXPECT_EQ(std::vector<std::string>{"copy.bin"}, namesIn(dir_.path()));
}

TEST_F(Files, WrittenWholeAndClosedWithoutCommitLeavesNothing) {
    const std::string name = dir_.file("copy.bin");
    platform::File* file = platform::fileCreateBeside(name.c_str());
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(4, platform::fileWrite(file, "part", 4));
    platform::fileClose(file);
    EXPECT_TRUE(namesIn(dir_.path()).empty());

    testsupport::writeFile(name, "kept");
    file = platform::fileCreateBeside(name.c_str());
    ASSERT_NE(nullptr, file);
    platform::fileClose(file);
    EXPECT_EQ("kept", testsupport::readFile(name));
    EXPECT_EQ(std::vector<std::string>{"copy.bin"}, namesIn(dir_.path()));
}

// A name that is not a regular file is refused: a rename would put the copy in place of a device, a FIFO
// or a folder.
TEST_F(Files, WrittenWholeOnlyInPlaceOfARegularFile) {
    const std::string fifo = dir_.file("fifo");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    for (const std::string& name : {fifo, dir_.path(), std::string("/dev/null"), dir_.file("no/such/folder")})
        EXPECT_EQ(nullptr, platform::fileCreateBeside(name.c_str())) << name;
    EXPECT_EQ(std::vector<std::string>{"fifo"}, namesIn(dir_.path()));
}

// A link to a regular file stays a link: the file it names gets the new contents.
TEST_F(Files, WrittenWholeThroughALink) {
    const std::string target = dir_.file("target.bin");
    const std::string link = dir_.file("link.bin");
    testsupport::writeFile(target, "old");
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    platform::File* file = platform::fileCreateBeside(link.c_str());
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(3, platform::fileWrite(file, "new", 3));
    EXPECT_TRUE(platform::fileCommit(file));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ("new", testsupport::readFile(target));
}

}  // namespace
