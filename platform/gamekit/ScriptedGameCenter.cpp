/*
 * Scripts how each kind of Game Center call is answered. answer() counts every call, then either
 * passes it to GameCenter's own answer, drops it, or delivers success or a communications-failure
 * Error, either on the asking thread's run loop or on a new thread. One mutex guards the scripted
 * answers, the call counts and the started threads. The destructor runs joinAnswerThreads, so
 * answer threads are waited for before the center goes.
 */
#include "platform/gamekit/ScriptedGameCenter.h"

#include "platform/foundation/RunLoop.h"

namespace platform::gamekit {

namespace {
/// GKErrorCommunicationsFailure.
constexpr int kCommunicationsFailure = 3;
}  // namespace

ScriptedGameCenter::~ScriptedGameCenter() { joinAnswerThreads(); }

void ScriptedGameCenter::setAnswer(Call call, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[call] = answer;
}

int ScriptedGameCenter::callCount(Call call) const {
    std::lock_guard lock(mutex_);
    auto found = calls_.find(call);
    return found == calls_.end() ? 0 : found->second;
}

void ScriptedGameCenter::joinAnswerThreads() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        // The threads are taken out under the lock and joined after it is released, so a
        // delivering thread that reaches this center's mutex is not blocked behind the join.
        threads.swap(threads_);
    }
    for (std::thread& thread : threads) {
        // An answer thread may hold the last reference, and so end up here itself.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
}

void ScriptedGameCenter::answer(Call call, std::function<void(const std::optional<Error>&)> deliver) {
    Answer scripted;
    {
        std::lock_guard lock(mutex_);
        // Counted before the scripted answer is looked up, so callCount also includes unscripted
        // calls.
        ++calls_[call];
        auto found = answers_.find(call);
        if (found == answers_.end()) {
            GameCenter::answer(call, std::move(deliver));
            return;
        }
        scripted = found->second;
    }
    // A silent answer drops `deliver` without ever calling it.
    if (scripted.outcome == Outcome::Silent) return;
    std::optional<Error> error;
    if (scripted.outcome == Outcome::Fail)
        error = Error(GKErrorDomain, kCommunicationsFailure, "The request could not reach Game Center.");
    if (scripted.delivery == Delivery::AskingLoop) {
        // Handed to the calling thread's run loop rather than called here.
        RunLoop::current().perform([deliver = std::move(deliver), error] { deliver(error); });
        return;
    }
    // The lock is taken again because threads_ is shared with joinAnswerThreads; the thread starts
    // delivering at once.
    std::lock_guard lock(mutex_);
    threads_.emplace_back([deliver = std::move(deliver), error] { deliver(error); });
}

}  // namespace platform::gamekit
