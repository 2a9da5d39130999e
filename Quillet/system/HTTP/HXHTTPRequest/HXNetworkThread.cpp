#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkThread.h"

#include <future>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace quillet {

namespace {

// Set on the network thread alone, which alone touches the reports of its current pass.
thread_local bool onNetworkThread = false;
thread_local std::vector<std::function<void()>> reportsOfThisPass;

/// Hands the pass's reports to the main thread in one post.
void handOverReports() {
    if (reportsOfThisPass.empty()) return;
    platform::RunLoop::main().perform(std::exchange(reportsOfThisPass, {}));
}

}  // namespace

platform::RunLoop& HXNetworkThread::loop() {
    static platform::RunLoop* const loop = [] {
        auto made = std::make_shared<std::promise<platform::RunLoop*>>();
        std::future<platform::RunLoop*> ready = made->get_future();
        std::thread([made] {
            onNetworkThread = true;
            platform::RunLoop& own = platform::RunLoop::current();
            made->set_value(&own);
            // The condition is looked at after every pass: the end of each pass hands over its
            // reports, and the loop runs on for good.
            own.runUntil(
                [] {
                    handOverReports();
                    return false;
                },
                std::numeric_limits<double>::infinity());
        }).detach();
        return ready.get();
    }();
    return *loop;
}

void HXNetworkThread::runOnMainThread(std::function<void()> call) {
    if (platform::RunLoop::main().isLoopThread())
        call();
    else
        postToMainThread(std::move(call));
}

void HXNetworkThread::postToMainThread(std::function<void()> call) {
    if (onNetworkThread)
        reportsOfThisPass.push_back(std::move(call));
    else
        platform::RunLoop::main().perform(std::move(call));
}

}  // namespace quillet
