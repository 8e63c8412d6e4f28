#include "frontend/atomic_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace {

std::string temporaryFolder() {
    char pattern[] = "/tmp/vezer-atomic-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two contents of different sizes, each ending in a line only it has: a reader can tell a whole file
// from a part of one.
std::string contents(char fill, std::size_t size) {
    return std::string(size, fill) + "\nend " + fill + "\n";
}

// A reader that opens the file again and again while it is written 1,000 times never sees anything but
// one of the two contents whole.
TEST(AtomicFile, ReaderNeverSeesAPart) {
    const std::string folder = temporaryFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/vezer.prom";
    const std::string small = contents('a', 300);
    const std::string large = contents('b', 256 * 1024);
    ASSERT_TRUE(writeFileAtomically(path, small));

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> partial{0};
    std::thread reader([&] {
        while (!done.load()) {
            const std::string seen = readWhole(path);
            if (seen != small && seen != large) ++partial;
            ++reads;
        }
    });
    int failed = 0;
    for (int i = 0; i < 1000; ++i) failed += writeFileAtomically(path, i % 2 == 0 ? large : small) ? 0 : 1;
    done = true;
    reader.join();
    EXPECT_EQ(0, failed);
    EXPECT_EQ(0, partial.load()) << "of " << reads.load() << " reads";
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(small, readWhole(path));
    // No temporary file is left behind: once the file itself is gone, the folder is empty and goes too.
    EXPECT_EQ(0, std::remove(path.c_str()));
    EXPECT_EQ(0, std::remove(folder.c_str()));
}

// A folder that is not there: false, and nothing is created.
TEST(AtomicFile, FailsWhereItCannotWrite) {
    EXPECT_FALSE(writeFileAtomically("/nonexistent-folder-of-vezer/vezer.prom", "x"));
}

}  // namespace
