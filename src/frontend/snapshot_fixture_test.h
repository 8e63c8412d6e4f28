// A small hand-filled configuration snapshot for the front end's unit tests, and a way to see what a
// routine printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "config/snapshot.h"
#include "frontend/manage_request.h"
#include "support/console_capture.h"

namespace testfixture {

template <std::size_t N>
void setText(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

inline SnapshotDisk& addDisk(ConfigSnapshot& s, int route, const char* type = "Disk",
                             const char* state = "Online") {
    SnapshotDisk& disk = s.Disks[s.DiskCount++];
    setText(disk.Type, type);
    setText(disk.State, state);
    disk.DeviceRoute = route;
    return disk;
}

inline SnapshotLogicalDevice& addArray(ConfigSnapshot& s, int route, const char* type, int firstCount,
                                       int secondCount) {
    SnapshotArray& slot = s.Arrays[s.ArrayCount++];
    slot.PartCount = 1;
    SnapshotLogicalDevice& part = slot.Parts[0];
    part.DeviceRoute = route;
    setText(part.Type, type);
    setText(part.State, "NORMAL");
    setText(part.TransformType, "NOT_ACTIVE");
    setText(part.Cache, "RW");
    part.FirstCount = firstCount;
    part.SecondCount = secondCount;
    return part;
}

inline void setMember(SnapshotLogicalDevice& part, int element, int diskRoute,
                      const char* error = "NoError") {
    part.Elements[element].DeviceRoute = diskRoute;
    setText(part.Elements[element].Error, error);
}

// The snapshot is large (about 1 MB): keep it on the heap.
inline std::unique_ptr<ConfigSnapshot> emptySnapshot() {
    auto snapshot = std::make_unique<ConfigSnapshot>();
    std::memset(snapshot.get(), 0, sizeof(ConfigSnapshot));
    return snapshot;
}

// A report test's snapshot, empty until the test fills it, and the request that reads it.
class SnapshotRequestTest : public testing::Test {
  protected:
    SnapshotRequestTest() : snapshot_(emptySnapshot()) { request_.snapshot = snapshot_.get(); }

    std::unique_ptr<ConfigSnapshot> snapshot_;
    ManageRequest request_;
};

// Runs body and returns what it printed to the console.
template <typename Body>
std::string printed(Body body) {
    testsupport::ConsoleCapture capture;
    body();
    return capture.text();
}

}  // namespace testfixture
