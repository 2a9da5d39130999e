#pragma once

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gamekit/GameKit.h"

namespace platform::gamekit {

/// Game Center whose answers a test scripts per kind of call: success or an error, delivered on
/// the asking thread's run loop or on a thread of its own, or never (silence). Unscripted calls
/// are answered as Game Center answers them.
/// Threads: as GameCenter, safe from any thread; the answers scripted for a thread of their own come
/// from threads the center joins as it goes.
class ScriptedGameCenter : public GameCenter {
public:
    enum class Outcome { Succeed, Fail, Silent };
    enum class Delivery { AskingLoop, OtherThread };
    struct Answer {
        Outcome outcome = Outcome::Succeed;
        Delivery delivery = Delivery::AskingLoop;
    };

    using GameCenter::GameCenter;
    /// Waits for the answers still being delivered on threads of their own.
    ~ScriptedGameCenter() override;

    /// How every later call of that kind is answered.
    void setAnswer(Call call, Answer answer);
    /// How many calls of that kind were made.
    int callCount(Call call) const;
    /// Waits until the answers started on threads of their own have been delivered.
    void joinAnswerThreads();

protected:
    void answer(Call call, std::function<void(const std::optional<Error>&)> deliver) override;

private:
    mutable std::mutex mutex_;
    std::map<Call, Answer> answers_;
    std::map<Call, int> calls_;
    std::vector<std::thread> threads_;
};

}  // namespace platform::gamekit
