#pragma once

#include <functional>
#include <thread>

namespace quillet {

/// Runs a queue's file writes on a thread of their own, one at a time and in order, so the main
/// thread never waits for the disk. What a write saves must be a snapshot taken before it starts.
/// Threads: start and wait from the owning (main) thread; each write runs on a thread of its own.
class CCBackgroundWriter {
public:
    CCBackgroundWriter() = default;
    /// Waits for the write in progress.
    ~CCBackgroundWriter();
    CCBackgroundWriter(const CCBackgroundWriter&) = delete;
    CCBackgroundWriter& operator=(const CCBackgroundWriter&) = delete;

    /// Runs `write` on a new thread once the previous write has ended.
    void start(std::function<void()> write);
    /// Waits for the write in progress, if any.
    void wait();

private:
    std::thread thread_;
};

}  // namespace quillet
