/*
 * Tests the PE version-resource reader against fixture images. Each test builds a good image or
 * VS_VERSIONINFO block, changes fields or bytes, and checks that the lookup gives the expected
 * text or fails. lookUp puts findVersionResource and versionString in sequence and names the step
 * that failed. The malformed-input tests also require that truncated or altered bytes never make a
 * lookup read past its buffer or loop.
 */
#include "platform/pe_version_resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pe_image_fixture_test.h"

namespace {

using namespace pe_fixture;

// The string table put into every fixture block built from it; the tests look these keys up.
const std::vector<std::pair<std::string, std::string>> kStrings = {
    {"CompanyName", "KMT"}, {"FileVersion", "6.2.0.60"}, {"ProductVersion", "6.2.0.60"}};

// Returns the text, or a marker for the step that failed. "<no resource>" means the image was
// rejected, and "<no value>" means the block was found but the key was not.
std::string lookUp(const Bytes& image, const char* subBlock) {
    std::size_t offset = 0;
    std::size_t size = 0;
    if (!pe::findVersionResource(image.data(), image.size(), &offset, &size)) return "<no resource>";
    std::string text;
    if (!pe::versionString(image.data() + offset, size, subBlock, &text)) return "<no value>";
    return text;
}

// Each case runs on both image formats. Keys match without regard to case, but a longer key
// ("ProductVersionX") or another table name must not match.
TEST(PeVersionResourceTest, ReadsStringsOfPe32PlusAndPe32Images) {
    for (bool pe32Plus : {true, false}) {
        const Bytes image = peImage(versionBlock(kStrings, "040904b0", true), pe32Plus);
        EXPECT_EQ("6.2.0.60", lookUp(image, "\\StringFileInfo\\040904b0\\ProductVersion")) << pe32Plus;
        EXPECT_EQ("KMT", lookUp(image, "\\stringfileinfo\\040904B0\\companyname")) << pe32Plus;
        EXPECT_EQ("<no value>", lookUp(image, "\\StringFileInfo\\040904b0\\ProductName")) << pe32Plus;
        EXPECT_EQ("<no value>", lookUp(image, "\\StringFileInfo\\040904e4\\ProductVersion")) << pe32Plus;
        EXPECT_EQ("<no value>", lookUp(image, "\\StringFileInfo\\040904b0\\ProductVersionX")) << pe32Plus;
    }
}

// The translation 0x040904B0 is the string table's name "040904b0" read as hex. A block built
// without the table must report none, even though its strings are still there.
TEST(PeVersionResourceTest, TranslationTableGivesTheStringTableName) {
    const Bytes withTable = peImage(versionBlock(kStrings, "040904b0", true));
    std::size_t offset = 0;
    std::size_t size = 0;
    ASSERT_TRUE(pe::findVersionResource(withTable.data(), withTable.size(), &offset, &size));
    std::uint32_t translation = 0;
    ASSERT_TRUE(pe::versionTranslation(withTable.data() + offset, size, &translation));
    EXPECT_EQ(0x040904B0u, translation);

    const Bytes withoutTable = peImage(versionBlock(kStrings, "040904b0", false));
    ASSERT_TRUE(pe::findVersionResource(withoutTable.data(), withoutTable.size(), &offset, &size));
    EXPECT_FALSE(pe::versionTranslation(withoutTable.data() + offset, size, &translation));
}

TEST(PeVersionResourceTest, KeyWithABlankIsLookedUpLikeAnyOther) {
    const Bytes image = peImage(versionBlock({{"Product Version", "5.1.2"}}, "040904e4", true));
    EXPECT_EQ("5.1.2", lookUp(image, "\\StringFileInfo\\040904e4\\Product Version"));
    EXPECT_EQ("<no value>", lookUp(image, "\\StringFileInfo\\040904e4\\ProductVersion"));
}

// Offsets of the good image that the malformed cases change.
constexpr std::size_t kOptional = 0x58;
// In the fixture image the first section header lies 240 bytes after the optional header starts.
constexpr std::size_t kSection = kOptional + 240;
constexpr std::size_t kResource = kResourceFileOffset;
// The VS_VERSIONINFO block lies 0x58 bytes into the fixture's resource data.
constexpr std::size_t kBlock = kResource + 0x58;

// Each case changes one field of a good image. The whole lookup must then fail at the resource
// step, not merely miss the value.
TEST(PeVersionResourceTest, MalformedImagesHaveNoResource) {
    const Bytes good = peImage(versionBlock(kStrings, "040904b0", true));
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"no MZ", [](Bytes& b) { b[0] = 'X'; }},
        {"PE header offset beyond the file", [](Bytes& b) { put32(b, 0x3C, 0xFFFFFFF0); }},
        {"no PE signature", [](Bytes& b) { b[0x41] = 'X'; }},
        {"unknown optional header", [](Bytes& b) { put16(b, kOptional, 0x107); }},
        {"optional header beyond the file", [](Bytes& b) { put16(b, 0x44 + 16, 0xFFFF); }},
        {"too few data directories", [](Bytes& b) { put32(b, kOptional + 108, 2); }},
        {"no resource directory", [](Bytes& b) { put32(b, kOptional + 112 + 16, 0); }},
        {"section table beyond the file", [](Bytes& b) { put16(b, 0x44 + 2, 0xFFFF); }},
        {"section raw data beyond the file", [](Bytes& b) { put32(b, kSection + 20, 0x7FFFFFF0); }},
        {"resource outside every section", [](Bytes& b) { put32(b, kOptional + 112 + 16, 0x9000); }},
        {"no version type", [](Bytes& b) { put32(b, kResource + 0x10, 3); }},
        {"type entry is a leaf", [](Bytes& b) { put32(b, kResource + 0x14, 0x18); }},
        {"type directory points outside the resource",
         [](Bytes& b) { put32(b, kResource + 0x14, 0x8000FFF0); }},
        {"entry count beyond the resource",
         [](Bytes& b) {
             // The type id is changed so the search no longer matches the first entry and must
             // walk on. The entry count of 0xFFFF is then larger than the resource holds.
             put16(b, kResource + 14, 0xFFFF);
             put32(b, kResource + 0x10, 3);
         }},
        {"language points back to the root", [](Bytes& b) { put32(b, kResource + 0x44, 0x80000000); }},
        {"data entry beyond the resource", [](Bytes& b) { put32(b, kResource + 0x44, 0x7FFFFFFF); }},
        {"data outside every section", [](Bytes& b) { put32(b, kResource + 0x48, 0x100); }},
        {"data size beyond the section", [](Bytes& b) { put32(b, kResource + 0x4C, 0x10000); }},
        {"root length zero", [](Bytes& b) { put16(b, kBlock, 0); }},
        {"root length beyond the data", [](Bytes& b) { put16(b, kBlock, 0xFFFF); }},
        {"root key without its NUL",
         [](Bytes& b) {
             // Every UTF-16 unit from the root key to the end of the image becomes 'A', so the key
             // has no terminating NUL anywhere.
             for (std::size_t at = kBlock + 6; at < b.size(); at += 2) put16(b, at, 'A');
         }},
        {"wrong root key", [](Bytes& b) { b[kBlock + 6] = 'W'; }},
    };
    // Each case starts from a fresh copy of the good image, so only one field is wrong at a time.
    for (const Case& c : cases) {
        Bytes image = good;
        c.spoil(image);
        EXPECT_EQ("<no resource>", lookUp(image, "\\StringFileInfo\\040904b0\\ProductVersion")) << c.what;
    }
}

// Each case changes the length of the StringFileInfo node only. Zero, one (shorter than a node
// head) and more than the parent holds must all fail the lookup.
TEST(PeVersionResourceTest, MalformedBlocksHaveNoValue) {
    const Bytes good = versionBlock(kStrings, "040904b0", true);
    // The StringFileInfo node follows the 52-byte fixed information: head 6, key 32, padding 2.
    const std::size_t stringFileInfo = 6 + 32 + 2 + 52;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"child of length zero", [&](Bytes& b) { put16(b, stringFileInfo, 0); }},
        {"child longer than its parent", [&](Bytes& b) { put16(b, stringFileInfo, 0xFFFF); }},
        {"child of length one", [&](Bytes& b) { put16(b, stringFileInfo, 1); }},
    };
    for (const Case& c : cases) {
        Bytes block = good;
        c.spoil(block);
        std::string text;
        EXPECT_FALSE(pe::versionString(block.data(), block.size(),
                                       "\\StringFileInfo\\040904b0\\ProductVersion", &text))
            << c.what;
    }
}

TEST(PeVersionResourceTest, TextLengthCountedInBytesIsCutToTheNode) {
    Bytes value = stringNode("ProductVersion", "6.2.0.60");
    // The field at offset 2 of the value node is set to 0xFFFF, far more than the node holds. The
    // text must still end where the node ends.
    put16(value, 2, 0xFFFF);
    const Bytes block = node("VS_VERSION_INFO", Bytes(52, 0), 52, false,
                             {node("StringFileInfo", {}, 0, true, {node("040904b0", {}, 0, true, {value})})});
    std::string text;
    ASSERT_TRUE(
        pe::versionString(block.data(), block.size(), "\\StringFileInfo\\040904b0\\ProductVersion", &text));
    EXPECT_EQ("6.2.0.60", text);
}

// Every proper prefix of the good image must be rejected.
TEST(PeVersionResourceTest, EveryTruncationAndEveryByteChangeIsSafe) {
    const Bytes good = peImage(versionBlock(kStrings, "040904b0", true));
    for (std::size_t length = 0; length < good.size(); ++length) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ("<no resource>", lookUp(cut, "\\StringFileInfo\\040904b0\\ProductVersion")) << length;
    }
    // The results are not checked here. Each lookup with a byte set to 0x00, 0x7F or 0xFF only has
    // to return.
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (unsigned char value : {0x00, 0x7F, 0xFF}) {
            Bytes changed = good;
            changed[at] = value;
            lookUp(changed, "\\StringFileInfo\\040904b0\\ProductVersion");
            lookUp(changed, "\\VarFileInfo\\Translation");
        }
    }
}

}  // namespace
