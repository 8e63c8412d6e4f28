/*
 * Drives ConfigRecordWalker over replies built with ReplyFixture. One table of faulty replies
 * checks which records come out and where and why the walk ends. Another table checks the skip
 * reason for logical records whose counts overflow their size.
 */
#include "config/config_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/reply_fixture_test.h"

namespace {

// The walk over each kind of fault: which record it stopped at and which field, and which records it
// handed out before.
TEST(ConfigRecordWalker, SaysWhereAndWhyTheWalkEnded) {
    // Each case builds a reply from offset 512 and may declare it shorter than the fixture's
    // buffer to cut a record off.
    const struct {
        const char* what;
        std::function<void(ReplyFixture&)> build;
        std::uint32_t replySize;
        std::string handedOut;  // one letter per record: P, L, C, S, x (skipped)
        std::string reason;
        std::string field;
        std::uint32_t recordIndex;
        std::uint32_t offset;
    } cases[] = {
        {"zero tag after two records",
         [](ReplyFixture& r) {
             // The walk ends at 896 = 512 + 128 + 256, so the controller record takes 128 bytes
             // and the current-layout physical record 256. The zero tag after them is the ordinary
             // end, with empty reason and field.
             r.controller(1, 0);
             r.physical(2, 1, 0, 1, "disk");
         },
         ReplyFixture::kSize, "CP", "", "", 2, 512 + 128 + 256},
        {"unknown tag", [](ReplyFixture& r) { r.controller(1, 0), r.u32(r.next(), 4711); },
         ReplyFixture::kSize, "C", "unknown tag", "tag", 1, 640},
        {"logical size below its fixed part", [](ReplyFixture& r) { r.logical(5, 3, 1, 1, 2, 0, 0, 100); },
         ReplyFixture::kSize, "", "size below the fixed part", "size (144)", 0, 512},
        {"logical size field past the reply", [](ReplyFixture& r) { r.logical(5, 3, 1, 1, 2, 0, 0); }, 600,
         "", "size field runs past the reply", "size (144)", 0, 512},
        {"record past the reply", [](ReplyFixture& r) { r.physical(2, 1, 0, 1, "disk"); }, 700, "",
         "record runs past the reply", "size", 0, 512},
        {"elements beyond the record are skipped, the walk goes on",
         [](ReplyFixture& r) {
             // 4 × 2 elements do not fit in the 64 bytes beyond the fixed part, so the logical
             // record comes out as x. The walk steps over its 576 bytes, hands out the SEP and
             // ends at 512 + 576 + 64.
             r.logical(5, 3, 1, 4, 2, 0, 0, 512 + 64);
             r.sep(9, 20);
         },
         ReplyFixture::kSize, "xS", "", "", 2, 512 + 576 + 64},
    };
    for (const auto& c : cases) {
        ReplyFixture reply;
        // Records start at offset 512, where the walker begins.
        reply.setNext(512);
        c.build(reply);
        // replySize, not the fixture's full buffer, bounds the walk.
        ConfigRecordWalker walker(reply.data(), c.replySize, ConfigLayout::kCurrent);
        ConfigRecord record;
        // Each record adds the letter of its kind; the string "PLCSx" follows the order of
        // ConfigRecordKind.
        std::string handedOut;
        while (walker.next(&record)) handedOut += "PLCSx"[static_cast<int>(record.kind)];
        EXPECT_EQ(c.handedOut, handedOut) << c.what;
        EXPECT_EQ(c.reason, walker.end().reason) << c.what;
        EXPECT_EQ(c.field, walker.end().field) << c.what;
        EXPECT_EQ(c.recordIndex, walker.end().recordIndex) << c.what;
        EXPECT_EQ(c.offset, walker.end().offset) << c.what;
    }
}

TEST(ConfigRecordWalker, SkippedLogicalRecordNamesTheCountsThatDoNotFit) {
    const struct {
        std::uint32_t first, second, parents, spares, size;
        const char* reason;
    } cases[] = {
        {1, 1, 1, 1, 0, ""},
        {4, 2, 0, 0, 512 + 64, "element counts (108, 112)"},
        {0x10000, 0x10000, 0, 0, 512, "element counts (108, 112)"},  // the product exceeds 32 bits
        {1, 2, 3, 2, 512 + 128 + 64, "parent and spare counts (116, 140)"},
    };
    for (const auto& c : cases) {
        ReplyFixture reply;
        reply.setNext(512);
        // Written with one element, then given the counts under test (the fixture would write them all).
        const std::uint32_t at = reply.logical(5, 3, 1, 1, 1, 0, 0, c.size != 0 ? c.size : 512 + 64 + 32);
        // The offsets written here are the field positions named in the skip reasons.
        reply.u32(at + 108, c.first);
        reply.u32(at + 112, c.second);
        reply.u32(at + 116, c.parents);
        reply.u32(at + 140, c.spares);
        ConfigRecordWalker walker(reply.data(), ReplyFixture::kSize, ConfigLayout::kCurrent);
        ConfigRecord record;
        // A misfitting logical record is still handed out, as kSkipped, so next() returns true in
        // every case.
        ASSERT_TRUE(walker.next(&record));
        EXPECT_STREQ(c.reason, record.skipReason);
        EXPECT_EQ(c.reason[0] == '\0' ? ConfigRecordKind::kLogicalDevice : ConfigRecordKind::kSkipped,
                  record.kind);
    }
}

}  // namespace
