#include "manage/report/query_report.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/snapshot_fixture_test.h"

namespace {

using testfixture::addDisk;
using testfixture::printed;
using testfixture::setText;

class QueryReport : public testfixture::SnapshotRequestTest {};

TEST_F(QueryReport, NothingRequestedFails) {
    EXPECT_EQ("no controllers, arrays, or disks supplied try -qa instead\n",
              printed([&] { EXPECT_EQ(0, queryReport(request_)); }));
}

// The sections come in a fixed order whatever the request's order; the SEP list comes whenever SEPs
// exist, also for a query that names only disks.
TEST_F(QueryReport, SectionsInOrderAndSepsAlways) {
    addDisk(*snapshot_, 1);
    snapshot_->SepCount = 1;
    setText(snapshot_->Seps[0].Vendor, "VEND");
    request_.disks[request_.diskCount++] = 1;
    std::string out = printed([&] { EXPECT_EQ(1, queryReport(request_)); });
    EXPECT_EQ(0u, out.find("<VERSIONS>\n\nvezer:  6.2.0-00060\n"));
    const size_t disks = out.find("\n<DISK LIST>");
    const size_t seps = out.find("\n<SEP LIST>");
    ASSERT_NE(std::string::npos, disks);
    ASSERT_NE(std::string::npos, seps);
    EXPECT_LT(disks, seps);
    EXPECT_EQ(std::string::npos, out.find("<CONTROLLER LIST>"));
    EXPECT_EQ(std::string::npos, out.find("<ARRAY LIST>"));

    request_.diskCount = 0;
    request_.arrays[request_.arrayCount++] = 4;
    request_.controllers[request_.controllerCount++] = 0;
    // The lists are printed whole; what they did not find fails the query.
    out = printed([&] { EXPECT_EQ(0, queryReport(request_)); });
    const size_t controllers = out.find("\n<CONTROLLER LIST>\n<no controllers found>\n");
    const size_t arrays = out.find("\n<no arrays present>\n");
    ASSERT_NE(std::string::npos, controllers);
    ASSERT_NE(std::string::npos, arrays);
    EXPECT_LT(controllers, out.find("\n<SEP LIST>"));
    EXPECT_LT(out.find("\n<SEP LIST>"), arrays);
    EXPECT_EQ(std::string::npos, out.find("<DISK LIST>"));

    snapshot_->SepCount = 0;
    out = printed([&] { (void)queryReport(request_); });
    EXPECT_EQ(std::string::npos, out.find("<SEP LIST>"));
}

}  // namespace
