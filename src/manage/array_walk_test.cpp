#include "manage/array_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "channel/kx_status.h"
#include "frontend/snapshot_fixture_test.h"

namespace {

using testfixture::addArray;
using testfixture::printed;

// What each array's step decides, the arrays the walk visited, and the command's result: a refusal fails
// only an array the user named, a missing number always fails, a stop ends the walk.
TEST(ArrayWalk, OutcomesAndEveryArray) {
    auto snapshot = testfixture::emptySnapshot();
    for (int route : {1, 2, 3}) addArray(*snapshot, route, "RAID1", 1, 2);
    ManageRequest request;
    request.snapshot = snapshot.get();
    const struct {
        std::vector<int> arrays;
        bool everyArray;
        std::map<int, ArrayOutcome> outcomes;  // kDone for the others
        MissingArray missing;
        std::vector<int> visited;
        int result;
        std::string output;
    } cases[] = {
        {{1, 2, 3}, false, {}, MissingArray::kGoesOn, {1, 2, 3}, 1, ""},
        {{1, 2, 3}, false, {{2, ArrayOutcome::kRefused}}, MissingArray::kGoesOn, {1, 2, 3}, 0, ""},
        {{1, 2, 3}, true, {{2, ArrayOutcome::kRefused}}, MissingArray::kGoesOn, {1, 2, 3}, 1, ""},
        {{1, 2, 3}, true, {{2, ArrayOutcome::kFailed}}, MissingArray::kGoesOn, {1, 2, 3}, 0, ""},
        {{1, 2, 3}, true, {{2, ArrayOutcome::kStop}}, MissingArray::kGoesOn, {1, 2}, 0, ""},
        {{1, 7, 3}, false, {}, MissingArray::kGoesOn, {1, 3}, 0, "can't find array 7\n"},
        {{1, 7, 3}, false, {}, MissingArray::kStops, {1}, 0, "can't find array 7\n"},
    };
    for (const auto& c : cases) {
        request.arrayCount = static_cast<int>(c.arrays.size());
        for (std::size_t i = 0; i < c.arrays.size(); ++i) request.arrays[i] = c.arrays[i];
        request.everyArray = c.everyArray;
        std::vector<int> visited;
        int result = -1;
        const std::string output = printed([&] {
            result = walkArrays(request, c.missing, [&](const WalkedArray& array) {
                visited.push_back(array.number);
                EXPECT_EQ(array.number, array.part.DeviceRoute);
                const auto found = c.outcomes.find(array.number);
                return found == c.outcomes.end() ? ArrayOutcome::kDone : found->second;
            });
        });
        EXPECT_EQ(c.visited, visited) << c.arrays.size() << (c.everyArray ? " with *" : "");
        EXPECT_EQ(c.result, result) << c.arrays.size() << (c.everyArray ? " with *" : "");
        EXPECT_EQ(c.output, output);
    }
}

// A refusal that stops a named array's command only skips one "*" chose; a driver that stopped answering
// stops the walk, any other refused request fails it and goes on.
TEST(ArrayWalk, StopsAndFailedRequests) {
    ManageRequest request;
    EXPECT_EQ(ArrayOutcome::kStop, stopUnlessEveryArray(request));
    request.everyArray = true;
    EXPECT_EQ(ArrayOutcome::kRefused, stopUnlessEveryArray(request));
    EXPECT_EQ(ArrayOutcome::kStop, failedRequest(KX_STS_INVALID_CORE_HANDLE));
    EXPECT_EQ(ArrayOutcome::kFailed, failedRequest(KX_STS_DEVICE_IS_BUSY));
}

}  // namespace
