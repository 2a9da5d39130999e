#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <utility>

#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/SystemClock.h"

namespace platform {

namespace {
constexpr double kMinimumRepeatInterval = 0.0001;
constexpr double kNever = std::numeric_limits<double>::infinity();
// Static initialisation runs on the process's main thread, before any other thread exists.
const std::thread::id processMainThread = std::this_thread::get_id();
}  // namespace

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : thread_(std::this_thread::get_id()) {
    setClock(std::move(clock));
}

RunLoop::~RunLoop() {
    // Let go of every timer's callback now: callbacks that hold their own handle would keep it alive.
    for (const auto& timer : timers_) {
        timer->invalidate();
        timer->dropCallbackIfDone();
    }
}

RunLoop& RunLoop::main() {
    // Never destroyed: timers and tasks may still reach it while statics are torn down at exit.
    static RunLoop* const loop = [] {
        auto* created = new RunLoop;
        created->thread_ = processMainThread;
        return created;
    }();
    return *loop;
}

RunLoop& RunLoop::current() {
    if (std::this_thread::get_id() == processMainThread) return main();
    thread_local RunLoop threadLoop;
    return threadLoop;
}

RunLoop::OpenSocket::OpenSocket(RunLoop& loop) : loop_(loop) {
    std::lock_guard lock(loop_.mutex_);
    ++loop_.openSockets_;
}

RunLoop::OpenSocket::~OpenSocket() {
    std::lock_guard lock(loop_.mutex_);
    --loop_.openSockets_;
    loop_.notifyChange();
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::shared_ptr<Clock>(SystemClock::shared());
}

bool RunLoop::isLoopThread() const { return thread_.load() == std::this_thread::get_id(); }

void RunLoop::notifyChange() {
    woken_ = true;
    wake_.notify_all();
}

void RunLoop::perform(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    notifyChange();
}

void RunLoop::performAndWait(std::function<void()> task) {
    if (isLoopThread()) {
        task();
        return;
    }
    auto packaged = std::make_shared<std::packaged_task<void()>>(std::move(task));
    std::future<void> done = packaged->get_future();
    perform([packaged] { (*packaged)(); });
    done.get();
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Callback callback) {
    if (!(interval > 0)) interval = 0;
    if (repeats) interval = std::max(interval, kMinimumRepeatInterval);
    auto timer = std::make_shared<Timer>(interval, repeats, clock_->now() + interval, std::move(callback));
    std::lock_guard lock(mutex_);
    timers_.push_back(timer);
    notifyChange();
    return timer;
}

void RunLoop::addSource(std::shared_ptr<RunLoopSource> source) {
    std::lock_guard lock(mutex_);
    sources_.push_back(std::move(source));
    notifyChange();
}

void RunLoop::removeSource(const RunLoopSource* source) {
    std::lock_guard lock(mutex_);
    std::erase_if(sources_, [source](const auto& s) { return s.get() == source; });
}

void RunLoop::wakeUp() {
    std::lock_guard lock(mutex_);
    notifyChange();
}

bool RunLoop::runOnce() {
    thread_ = std::this_thread::get_id();
    AutoreleasePool pool;
    {
        std::lock_guard lock(mutex_);
        woken_ = false;
    }
    const bool fired = fireDueTimers(clock_->now());
    const bool ran = runPostedTasks();
    pollSources();
    return fired || ran;
}

bool RunLoop::fireDueTimers(double now) {
    std::vector<std::shared_ptr<Timer>> due;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(timers_, [](const auto& timer) {
            if (timer->isValid()) return false;
            timer->dropCallbackIfDone();
            return true;
        });
        for (const auto& timer : timers_)
            if (timer->fireTime() <= now) due.push_back(timer);
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->fireTime() < b->fireTime(); });
    bool fired = false;
    for (const auto& timer : due) {
        // An earlier callback (or a nested pass) may have invalidated or already fired this one.
        if (!timer->isValid() || timer->fireTime() > now) continue;
        if (timer->repeats()) {
            const double behind = std::floor((now - timer->fireTime()) / timer->interval()) + 1;
            timer->fireTime_ += behind * timer->interval();
        } else {
            timer->invalidate();
        }
        timer->fire();
        fired = true;
    }
    return fired;
}

bool RunLoop::runPostedTasks() {
    std::size_t count;
    {
        std::lock_guard lock(mutex_);
        count = tasks_.size();
    }
    // One at a time, so a task that throws leaves the later ones queued.
    for (std::size_t i = 0; i < count; ++i) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) break;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
    return count > 0;
}

void RunLoop::pollSources() {
    std::vector<std::shared_ptr<RunLoopSource>> sources;
    {
        std::lock_guard lock(mutex_);
        sources = sources_;
    }
    for (const auto& source : sources) {
        bool stillAdded;
        {
            std::lock_guard lock(mutex_);
            stillAdded = std::find(sources_.begin(), sources_.end(), source) != sources_.end();
        }
        if (stillAdded) source->poll(*this);
    }
}

double RunLoop::nextWakeTime() {
    double earliest = kNever;
    std::vector<std::shared_ptr<RunLoopSource>> sources;
    {
        std::lock_guard lock(mutex_);
        for (const auto& timer : timers_)
            if (timer->isValid()) earliest = std::min(earliest, timer->fireTime());
        sources = sources_;
    }
    for (const auto& source : sources)
        if (const std::optional<double> time = source->nextWakeTime()) earliest = std::min(earliest, *time);
    return earliest;
}

void RunLoop::waitForWork(double until) {
    const double time = std::min(until, nextWakeTime());
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return woken_ || !tasks_.empty(); };
    if (openSockets_ > 0 && !clock_->followsRealTime()) {
        // An open socket's results are on their way in real time; the clock stays where it is.
        wake_.wait(lock, ready);
        return;
    }
    clock_->waitUntil(time, lock, wake_, ready);
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeout) {
    const double deadline = clock_->now() + std::max(0.0, timeout);
    if (condition()) return true;
    while (true) {
        // The pass that starts at or after the deadline is the last one.
        const bool last = clock_->now() >= deadline;
        runOnce();
        if (condition()) return true;
        if (last) return false;
        waitForWork(deadline);
    }
}

void RunLoop::runFor(double seconds) {
    runUntil([] { return false; }, seconds);
}

}  // namespace platform
