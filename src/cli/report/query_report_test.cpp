/*
 * Checks queryReport's output on a hand-built snapshot, captured with printed. An empty request
 * prints a hint and returns 0. A request that names anything returns 1, prints the version block
 * first and then its sections in a fixed order.
 */
#include "cli/report/query_report.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/snapshot_fixture_test.h"

namespace {

using testfixture::addDisk;
using testfixture::printed;
using testfixture::setText;

// With no controllers, arrays or disks named, queryReport prints only the hint pointing to -qa and
// returns 0.
TEST(QueryReport, NothingRequestedFails) {
    auto snapshot = testfixture::emptySnapshot();
    ManageRequest request;
    request.snapshot = snapshot.get();
    EXPECT_EQ("no controllers, arrays, or disks supplied try -qa instead\n",
              printed([&] { EXPECT_EQ(0, queryReport(request)); }));
}

// The sections come in a fixed order whatever the request's order; the SEP list comes whenever SEPs
// exist, also for a query that names only disks.
TEST(QueryReport, SectionsInOrderAndSepsAlways) {
    auto snapshot = testfixture::emptySnapshot();
    addDisk(*snapshot, 1);
    snapshot->SepCount = 1;
    setText(snapshot->Seps[0].Vendor, "VEND");
    ManageRequest request;
    request.snapshot = snapshot.get();
    request.disks[request.diskCount++] = 1;
    std::string out = printed([&] { EXPECT_EQ(1, queryReport(request)); });
    // find returning 0 pins the version block to the very start of the output.
    EXPECT_EQ(0u, out.find("<VERSIONS>\n\nvezer:  6.2.0-00060\n"));
    const size_t disks = out.find("\n<DISK LIST>");
    const size_t seps = out.find("\n<SEP LIST>");
    ASSERT_NE(std::string::npos, disks);
    ASSERT_NE(std::string::npos, seps);
    EXPECT_LT(disks, seps);
    EXPECT_EQ(std::string::npos, out.find("<CONTROLLER LIST>"));
    EXPECT_EQ(std::string::npos, out.find("<ARRAY LIST>"));

    // The same snapshot now names array 4 and controller 0 but no disk. The snapshot holds
    // neither, so each of those sections prints its empty-list line.
    request.diskCount = 0;
    request.arrays[request.arrayCount++] = 4;
    request.controllers[request.controllerCount++] = 0;
    out = printed([&] { EXPECT_EQ(1, queryReport(request)); });
    const size_t controllers = out.find("\n<CONTROLLER LIST>\n<no controllers found>\n");
    const size_t arrays = out.find("\n<no arrays present>\n");
    ASSERT_NE(std::string::npos, controllers);
    ASSERT_NE(std::string::npos, arrays);
    EXPECT_LT(controllers, out.find("\n<SEP LIST>"));
    // The SEP list falls between the controller and array sections even though the request named
    // the array before the controller.
    EXPECT_LT(out.find("\n<SEP LIST>"), arrays);
    EXPECT_EQ(std::string::npos, out.find("<DISK LIST>"));

    // Without SEPs the SEP list disappears, so whether it is printed depends on the snapshot, not
    // on the request.
    snapshot->SepCount = 0;
    out = printed([&] { (void)queryReport(request); });
    EXPECT_EQ(std::string::npos, out.find("<SEP LIST>"));
}

}  // namespace
