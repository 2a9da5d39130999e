#pragma once

#include <functional>

namespace platform {
class RunLoop;
}

namespace quillet {

/// The one thread asynchronous requests run on (but those the main thread serves itself, see
/// HXHTTPRequest::start): started on first use and run for the life of the process, so its loop's
/// kept-alive connections serve every later request. It runs no loop of
/// its own inside a pass.
/// Threads: every call is safe from any thread.
class HXNetworkThread {
public:
    /// The thread's loop; calls reach the thread through its `perform`.
    static platform::RunLoop& loop();

    /// Runs `call` on the main thread: at once when called there; from the network thread, with
    /// whatever else the same pass of its loop has for the main thread, handed over once the pass
    /// ends (one wake of the main thread per pass, not per report); from any other thread, posted
    /// at once. Calls run in the order they were made.
    static void runOnMainThread(std::function<void()> call);
    /// Runs `call` on the main thread in a later pass of its loop, even when called there; from
    /// the network thread, handed over with the rest of the pass as `runOnMainThread` does.
    static void postToMainThread(std::function<void()> call);
};

}  // namespace quillet
