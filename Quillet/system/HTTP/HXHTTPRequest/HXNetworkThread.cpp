#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkThread.h"

#include <future>
#include <limits>
#include <memory>
#include <thread>

#include "platform/foundation/RunLoop.h"

namespace quillet {

platform::RunLoop& HXNetworkThread::loop() {
    static platform::RunLoop* const loop = [] {
        auto made = std::make_shared<std::promise<platform::RunLoop*>>();
        std::future<platform::RunLoop*> ready = made->get_future();
        std::thread([made] {
            platform::RunLoop& own = platform::RunLoop::current();
            made->set_value(&own);
            own.runFor(std::numeric_limits<double>::infinity());
        }).detach();
        return ready.get();
    }();
    return *loop;
}

}  // namespace quillet
