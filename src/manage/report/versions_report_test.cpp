/*
 * Tests the versions block and file-information records against a simulated host. Each fixture
 * points an environment variable at a private folder, writes a host description naming the system
 * directory, creates the drivers folder, and writes driver images built by the PE fixture. The
 * once-per-process flag is cleared for each test, so the order of the tests does not matter.
 */
#include "manage/report/versions_report.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <string>

#include "platform/pe_image_fixture_test.h"
#include "support/console_capture.h"
#include "support/process_runner.h"

namespace {

using pe_fixture::Bytes;

// A host as the simulator describes it, in a private device folder: the system directory, a fixed C:
// drive, and the files of the drivers folder.
class VersionsReportTest : public ::testing::Test {
  protected:
    VersionsReportTest() {
        // Set before anything reads the host, and removed in the destructor so that later tests
        // see no simulated host.
        setenv("RORUDO_DEVICE_DIR", dir_.path().c_str(), 1);
        testsupport::writeFile(dir_.file("host.conf"),
                               "# test host\nsystem-directory=C:\\Windows\\System32\nsystem-folder=system32\n"
                               "drive=C:fixed\n");
        mkdir(dir_.file("system32").c_str(), 0755);
        mkdir(dir_.file("system32/drivers").c_str(), 0755);
        resetDriverVersionPrinted();
    }
    ~VersionsReportTest() override { unsetenv("RORUDO_DEVICE_DIR"); }

    void writeDriver(const std::string& name, const Bytes& image) {
        testsupport::writeFile(dir_.file("system32/drivers/" + name),
                               std::string(image.begin(), image.end()));
    }

    std::string driverVersionText() {
        char version[64];
        driverVersion("rorudo.sys", version, sizeof version);
        return version;
    }

    testsupport::TempDir dir_;
};

TEST_F(VersionsReportTest, BlockPrintsTheDriverLineOnlyOnce) {
    writeDriver("rorudo.sys",
                pe_fixture::peImage(pe_fixture::versionBlock(
                    {{"ProductName", "rorudo"}, {"ProductVersion", "6.2.0.60"}}, "040904b0", true)));
    testsupport::ConsoleCapture capture;
    // The second call prints only the header and the program line, because the first call set the
    // flag.
    versionsBlock();
    versionsBlock();
    EXPECT_EQ("<VERSIONS>\n\nvezer:  6.2.0-00060\nrorudo: 6.2.0.60\n<VERSIONS>\n\nvezer:  6.2.0-00060\n",
              capture.text());
}

TEST_F(VersionsReportTest, DriverVersionComesFromTheStringTableThatExists) {
    struct Case {
        const char* what;
        Bytes image;
        const char* version;
    } cases[] = {
        {"translation names a string table that is missing",
         pe_fixture::peImage(pe_fixture::versionBlock({{"ProductVersion", "1.2.3"}}, "041104b0", true)),
         "Unknown"},
        {"only \"Product Version\"",
         pe_fixture::peImage(pe_fixture::versionBlock({{"Product Version", "5.1.2"}}, "040904b0", true)),
         "5.1.2"},
        {"no translation, Western European table with a product name",
         pe_fixture::peImage(
             pe_fixture::versionBlock({{"ProductName", "r"}, {"ProductVersion", "7.0"}}, "040904e4", false)),
         "7.0"},
        {"no translation, Unicode table",
         pe_fixture::peImage(pe_fixture::versionBlock({{"ProductVersion", "8.0"}}, "040904b0", false)),
         "8.0"},
        {"no product version",
         pe_fixture::peImage(pe_fixture::versionBlock({{"ProductName", "rorudo"}}, "040904b0", true)),
         "Unknown"},
        {"not a PE file", Bytes(100, 'x'), "Unknown"},
    };
    // Each case overwrites the same file. The first shows that a translation naming a missing
    // table has no fallback; the third and fourth show the two tables tried when there is no
    // translation.
    for (const Case& c : cases) {
        writeDriver("rorudo.sys", c.image);
        EXPECT_EQ(c.version, driverVersionText()) << c.what;
    }
}

TEST_F(VersionsReportTest, MissingDriverOrHostLeavesUnknownAndNoLine) {
    // With no driver file the search finds nothing and the default text stays.
    EXPECT_EQ("Unknown", driverVersionText());
    testsupport::ConsoleCapture capture;
    versionsBlock();
    EXPECT_EQ("<VERSIONS>\n\nvezer:  6.2.0-00060\n", capture.text());
}

TEST_F(VersionsReportTest, RecordHoldsPathAttributesTimesSizeAndStrings) {
    writeDriver("rorudo.sys",
                pe_fixture::peImage(pe_fixture::versionBlock(
                    {{"CompanyName", "KMT"}, {"ProductVersion", "6.2.0.60"}}, "040904b0", true)));
    // A file of zero bytes has no version resource, so its record has no version fields.
    writeDriver("other.sys", Bytes(0x1234, 0));
    FileInfoRecord records[4];
    // A trailing backslash and an upper-case pattern find the same two files; a maximum of 1 stops
    // after one record.
    ASSERT_EQ(2, fileInfoRecords("C:\\Windows\\System32\\drivers\\", "*.SYS", records, 4));
    EXPECT_EQ(1, fileInfoRecords("C:\\Windows\\System32\\drivers", "*.sys", records, 1));

    ASSERT_EQ(2, fileInfoRecords("C:\\Windows\\System32\\drivers", "*.sys", records, 4));
    // The test expects other.sys to come first in search order.
    const std::string other = records[0].text;
    EXPECT_EQ(0u, other.find("C:\\Windows\\System32\\drivers\\other.sys|Attributes=20|CreationTime="))
        << other;
    EXPECT_NE(std::string::npos, other.find("|FileSize=1234")) << other;
    EXPECT_EQ(std::string::npos, other.find("Version")) << other;
    const std::string driver = records[1].text;
    EXPECT_NE(std::string::npos, driver.find("|CompanyName=KMT|ProductVersion=6.2.0.60")) << driver;
    // Each time is month/day/year hours:minutes:seconds.milliseconds.
    const std::size_t write = driver.find("|LastWriteTime=");
    ASSERT_NE(std::string::npos, write);
    // 15 is the length of "|LastWriteTime=", and 23 characters cover "MM/DD/YYYY HH:MM:SS.mmm",
    // with slashes at 2 and 5, the space at 10 and the dot at 19.
    const std::string stamp = driver.substr(write + 15, 23);
    EXPECT_EQ('/', stamp[2]);
    EXPECT_EQ('/', stamp[5]);
    EXPECT_EQ(' ', stamp[10]);
    EXPECT_EQ('.', stamp[19]);
}

TEST_F(VersionsReportTest, RecordIsCutToItsSize) {
    const std::string longValue(3000, 'v');
    writeDriver("rorudo.sys", pe_fixture::peImage(pe_fixture::versionBlock({{"FileDescription", longValue}},
                                                                           "040904b0", true)));
    FileInfoRecord record;
    ASSERT_EQ(1, fileInfoRecords("C:\\Windows\\System32\\drivers", "rorudo.sys", &record, 1));
    // A 3000-character value is cut so the record holds 2047 characters plus its terminator.
    EXPECT_EQ(kFileInfoRecordSize - 1, std::string(record.text).size());
}

}  // namespace
