// The device server: one Unix stream socket per driver device in the device folder (KXConfig0 and a
// Device<R>_<D> for each reported disk, array and SEP), plus the control socket ".control". One thread
// serves every connection with poll(); requests are handled one at a time, in arrival order.
//
// A connection that sends a malformed or oversized frame is dropped; the others go on. When a change
// adds or removes devices, their sockets appear or disappear. With a state file the model is saved after
// every change and at the end.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "wire/sim_state.h"

namespace sim {

class Server {
  public:
    Server(SimState& state, std::string dir, std::string stateFile);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Creates the folder when missing and listens on every device socket. False with *error on failure.
    bool listen(std::string* error);

    // Serves fd in the same loop: onReadable runs whenever fd is readable, and the sockets and the state
    // file are then brought up to date as after any request. Once onReadable returns false, fd is no
    // longer watched.
    void watch(int fd, std::function<bool()> onReadable);

    // Serves until stop() is called (from any thread or a signal handler) and returns.
    void run();

    // Async-signal-safe: wakes run() and makes it return.
    void stop();

    // Clears a stop, so that run() serves again.
    void resume();

    // The descriptor that wakes the loop; a signal handler may write one byte to it.
    int wakeDescriptor() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
