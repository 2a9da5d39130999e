#pragma once

namespace platform {
class RunLoop;
}

namespace quillet {

/// The one thread asynchronous requests run on: started on first use and run for the life of the
/// process, so its loop's kept-alive connections serve every later request.
class HXNetworkThread {
public:
    /// The thread's loop; calls reach the thread through its `perform`.
    static platform::RunLoop& loop();
};

}  // namespace quillet
