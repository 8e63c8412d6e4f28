/*
 * Checks the state file: that formatting and parsing round-trip, that every malformed text is
 * refused, and that a refusal leaves the caller's state untouched. It also checks that writing
 * replaces the file whole, leaves no temporary file beside it, refuses an over-long file, fails on
 * a missing folder and leaves a FIFO in place. The file tests run in a TempDir, and namesIn lists
 * that folder's entries to prove nothing extra remains.
 */
#include "monitor/follow_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace {

// Lists only the entry names, so the test can compare the whole folder with one expected name.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(FollowState, ReadsWhatItWrites) {
    FollowState state;
    state.known[0] = true;
    state.next[0] = 43;
    state.known[7] = true;
    // The largest 32-bit value checks that the formatter writes all ten digits and that the parser
    // accepts it.
    state.next[7] = 0xFFFFFFFFu;
    const std::string text = formatFollowState(state);
    EXPECT_EQ(text, "vezer follow state 1\ngroup 0 next 43\ngroup 7 next 4294967295\n");
    FollowState read;
    ASSERT_EQ(parseFollowState(text.data(), text.size(), &read), FollowStateRead::kRead);
    EXPECT_TRUE(read == state);
    // Group 1 was never set and stays unknown after the round trip.
    EXPECT_FALSE(read.known[1]);
}

// The text with the embedded NUL is built with length 38 (21 + 14 + 1 + 2) so that the NUL and
// "3\n" are kept. The parser stops its number at the NUL and then refuses the line.
TEST(FollowState, AnythingButAWholeStateFileIsRefused) {
    static const struct {
        std::string text;
        FollowStateRead read;
    } cases[] = {
        {"", FollowStateRead::kEmpty},
        {"vezer follow state 1\n", FollowStateRead::kRead},
        {"vezer follow state 1\ngroup 2 next 5\ngroup 0 next 1\n", FollowStateRead::kRead},
        {"vezer follow state 1", FollowStateRead::kGarbage},                   // no line end
        {"vezer follow state 1\ngroup 0 next 43", FollowStateRead::kGarbage},  // cut off
        {"vezer follow state 2\ngroup 0 next 43\n", FollowStateRead::kGarbage},
        {"vezer follow state 1\r\ngroup 0 next 43\r\n", FollowStateRead::kGarbage},
        {"vezer follow state 1\ngroup 8 next 43\n", FollowStateRead::kGarbage},
        {"vezer follow state 1\ngroup 0 next 43\ngroup 0 next 44\n", FollowStateRead::kGarbage},
        {"vezer follow state 1\ngroup 0 next 4294967296\n", FollowStateRead::kGarbage},
        {"vezer follow state 1\ngroup 0 next -1\n", FollowStateRead::kGarbage},
        {"vezer follow state 1\ngroup 0 next 043\n", FollowStateRead::kGarbage},
        {"vezer follow state 1\ngroup 0 next 43 \n", FollowStateRead::kGarbage},
        {"vezer follow state 1\n\n", FollowStateRead::kGarbage},
        {std::string("vezer follow state 1\ngroup 0 next 4\0003\n", 38), FollowStateRead::kGarbage},
        {"#!/bin/sh\nrm -rf /\n", FollowStateRead::kGarbage},
    };
    for (const auto& c : cases) {
        FollowState state;
        // Group 3 holds a marker value before each parse, so any change to it shows that a refused
        // text wrote into the caller's state.
        state.known[3] = true;
        state.next[3] = 9;
        EXPECT_EQ(parseFollowState(c.text.data(), c.text.size(), &state), c.read) << c.text;
        // A refused file leaves the state as it was.
        if (c.read != FollowStateRead::kRead) {
            EXPECT_TRUE(state.known[3] && state.next[3] == 9) << c.text;
        }
    }
}

TEST(FollowState, FileIsReplacedWholeAndNoTemporaryStays) {
    testsupport::TempDir dir;
    const std::string path = dir.file("follow.state");
    FollowState state;
    // Before the first write there is no file, so the read reports kMissing.
    EXPECT_EQ(readFollowStateFile(path.c_str(), &state), FollowStateRead::kMissing);
    state.known[0] = true;
    state.next[0] = 12;
    ASSERT_TRUE(writeFollowStateFile(path.c_str(), state));
    EXPECT_EQ(testsupport::readFile(path), "vezer follow state 1\ngroup 0 next 12\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"follow.state"});  // nothing left beside it

    FollowState read;
    EXPECT_EQ(readFollowStateFile(path.c_str(), &read), FollowStateRead::kRead);
    EXPECT_EQ(read.next[0], 12u);

    // A file larger than any state file is not read as one.
    testsupport::writeFile(path, "vezer follow state 1\n" + std::string(kFollowStateFileLimit, 'x'));
    EXPECT_EQ(readFollowStateFile(path.c_str(), &read), FollowStateRead::kGarbage);

    // A folder that cannot be written: the write fails and leaves nothing behind.
    EXPECT_FALSE(writeFollowStateFile(dir.file("missing/follow.state").c_str(), state));

    // A name that is not a regular file is never replaced: a FIFO stays one.
    const std::string fifo = dir.file("fifo");
    // A FIFO exists at the path before the write, and after the failed write is_fifo still holds.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(writeFollowStateFile(fifo.c_str(), state));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
