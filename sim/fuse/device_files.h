// The driver's devices as files: a FUSE file system with one file per device the simulator offers
// (KXConfig0, Device<R>_<D>, ...). Each open of a file is a channel of its own; a write at an offset is
// a transfer to the device at that offset and a read at an offset a transfer from it, served by the same
// device engine as the sockets (same model, journal, generation rules and injected faults). A transfer
// the engine refuses fails with the errno that matches its Win32 error. Files are opened for direct I/O,
// so every pread and pwrite reaches the simulator as issued. Device controls cannot travel this way.
//
// The file system is served from the simulator's one loop: descriptor() becomes readable when the kernel
// has a request, and serveOne() answers it. The simulator itself must never touch the mount.
#pragma once

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "wire/sim_state.h"

namespace sim {

// The errno a transfer fails with for the Win32 error the device engine gives it (never 0).
int errnoOfWin32Error(std::uint32_t error);

class DeviceFiles {
  public:
    explicit DeviceFiles(SimState& state);
    ~DeviceFiles();  // unmounts
    DeviceFiles(const DeviceFiles&) = delete;
    DeviceFiles& operator=(const DeviceFiles&) = delete;

    // Creates mountPoint when missing and mounts the file system there. False with *error on failure.
    bool mount(const std::string& mountPoint, std::string* error);

    int descriptor() const;

    // Reads and answers one request from the kernel. False once the file system is gone (unmounted from
    // outside): the descriptor is then no longer worth watching.
    bool serveOne();

    void unmount();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
