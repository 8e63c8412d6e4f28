// Events and alertable waits on POSIX hosts: manual-reset events built on a condition variable, and the
// per-thread queue of finished transfers whose completions run inside waitAlertable.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>

#include "platform/device_queue_posix.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct Event {
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};

// Events are never closed (the tool creates one and keeps it), so a small fixed table is enough; a handle
// is its slot index plus one.
constexpr std::size_t kMaxEvents = 64;
std::mutex eventTableMutex;
Event* eventTable[kMaxEvents] = {};
std::size_t eventCount = 0;

Event* findEvent(EventHandle handle) {
    std::lock_guard<std::mutex> guard(eventTableMutex);
    if (handle == 0 || handle > eventCount) return nullptr;
    return eventTable[handle - 1];
}

struct QueuedCompletion {
    TransferCompletion completion;
    std::uint32_t errorCode;
    std::uint32_t byteCount;
    void* context;
};

// The tool has one transfer outstanding at a time; the room for more only covers callers that start a
// few before they wait.
constexpr std::size_t kMaxQueuedCompletions = 64;

struct CompletionQueue {
    QueuedCompletion entries[kMaxQueuedCompletions];
    std::size_t count = 0;
};

thread_local CompletionQueue completionQueue;

// Runs every completion queued so far. Completions that start new transfers queue theirs for the next
// wait, as a completion routine's own transfers complete in a later alertable wait.
bool runQueuedCompletions() {
    if (completionQueue.count == 0) return false;
    QueuedCompletion ready[kMaxQueuedCompletions];
    const std::size_t readyCount = completionQueue.count;
    for (std::size_t i = 0; i < readyCount; ++i) ready[i] = completionQueue.entries[i];
    completionQueue.count = 0;
    for (std::size_t i = 0; i < readyCount; ++i) {
        ready[i].completion(ready[i].errorCode, ready[i].byteCount, ready[i].context);
    }
    return true;
}

}  // namespace

namespace detail {

bool completionQueueHasRoom() {
    return completionQueue.count < kMaxQueuedCompletions;
}

void queueCompletion(TransferCompletion completion, std::uint32_t errorCode, std::uint32_t byteCount,
                     void* context) {
    if (completionQueue.count >= kMaxQueuedCompletions) return;
    completionQueue.entries[completionQueue.count++] = {completion, errorCode, byteCount, context};
}

}  // namespace detail

EventHandle eventCreate(bool signalled) {
    std::lock_guard<std::mutex> guard(eventTableMutex);
    if (eventCount >= kMaxEvents) return 0;
    auto* event = new (std::nothrow) Event;
    if (event == nullptr) return 0;
    event->signalled = signalled;
    eventTable[eventCount++] = event;
    return eventCount;
}

void eventSet(EventHandle handle) {
    Event* event = findEvent(handle);
    if (event == nullptr) return;
    std::lock_guard<std::mutex> guard(event->mutex);
    event->signalled = true;
    event->changed.notify_all();
}

void eventReset(EventHandle handle) {
    Event* event = findEvent(handle);
    if (event == nullptr) return;
    std::lock_guard<std::mutex> guard(event->mutex);
    event->signalled = false;
}

WaitResult waitAlertable(EventHandle handle) {
    Event* event = findEvent(handle);
    if (event == nullptr) return WaitResult::kFailed;
    // Queued completions are delivered first, as Windows delivers pending completion routines before it
    // looks at the object of an alertable wait.
    if (runQueuedCompletions()) return WaitResult::kCompletionRan;
    std::unique_lock<std::mutex> lock(event->mutex);
    event->changed.wait(lock, [event] { return event->signalled; });
    return WaitResult::kSignalled;
}

}  // namespace platform
