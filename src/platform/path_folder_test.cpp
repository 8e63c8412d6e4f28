/*
 * Each row gives a path, separator and capacity, then checks what copyFolderOfPath returns and
 * what the buffer holds afterwards.
 */
#include "platform/path_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathFolder, KeepsTheFolderWithItsSeparatorWhenItFits) {
    static const struct {
        const char* path;
        char separator;
        std::size_t capacity;
        bool ok;
        const char* folder;  // what the buffer holds afterwards ("-" untouched)
    } cases[] = {
        {"/usr/local/bin/vezer", '/', 64, true, "/usr/local/bin/"},
        {"C:\\Tools\\vezer.exe", '\\', 64, true, "C:\\Tools\\"},
        {"/vezer", '/', 64, true, "/"},
        {"/a/b/", '/', 64, true, "/a/b/"},
        {"/usr/bin/vezer", '/', 10, true, "/usr/bin/"},  // nine characters and the terminator: exactly fits
        {"/usr/bin/vezer", '/', 9, false, "-"},
        {"/usr/bin/vezer", '/', 0, false, "-"},
        {"vezer", '/', 64, false, "-"},
        {"C:\\Tools\\vezer.exe", '/', 64, false, "-"},
    };
    for (const auto& c : cases) {
        // The path is copied because copyFolderOfPath writes a terminator into it after the last
        // separator.
        std::string path = c.path;
        // The "-" marker shows whether a failing call left the buffer untouched.
        char buffer[64] = "-";
        EXPECT_EQ(c.ok, platform::copyFolderOfPath(path.data(), c.separator, buffer, c.capacity)) << c.path;
        EXPECT_STREQ(c.folder, buffer) << c.path;
    }
}

}  // namespace
