#include "platform/foundation/RunLoop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <iterator>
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

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : thread_(std::this_thread::get_id()), wakeDescriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    setClock(std::move(clock));
}

RunLoop::~RunLoop() {
    {
        std::lock_guard lock(reference_->mutex_);
        reference_->loop_ = nullptr;
    }
    {
        // A thread still waking the loop (see signalWaiters) finishes first.
        std::lock_guard waking(wakingMutex_);
    }
    if (wakeDescriptor_ >= 0) close(wakeDescriptor_);
    // Let go of every timer's callback now: callbacks that hold their own handle would keep it alive.
    for (const auto& [timer, mode] : timers_) {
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

void RunLoop::Reference::withLoop(const std::function<void(RunLoop&)>& use) {
    // Held while the loop is used, so its destructor waits for the use to end.
    std::lock_guard lock(mutex_);
    if (loop_) use(*loop_);
}

bool RunLoop::Reference::perform(std::function<void()> task) {
    bool posted = false;
    withLoop([&](RunLoop& loop) {
        loop.perform(std::move(task));
        posted = true;
    });
    return posted;
}

RunLoop::OpenSocket::OpenSocket(std::shared_ptr<Reference> loop) : loop_(std::move(loop)) {
    loop_->withLoop([](RunLoop& opened) {
        std::lock_guard lock(opened.mutex_);
        ++opened.openSockets_;
    });
}

RunLoop::OpenSocket::~OpenSocket() {
    loop_->withLoop([](RunLoop& opened) {
        std::unique_lock lock(opened.mutex_);
        --opened.openSockets_;
        opened.notifyChange(lock);
    });
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::shared_ptr<Clock>(SystemClock::shared());
}

bool RunLoop::isLoopThread() const { return thread_.load() == std::this_thread::get_id(); }

void RunLoop::notifyChange(std::unique_lock<std::mutex>& lock) {
    woken_ = true;
    signalWaiters(lock);
}

void RunLoop::signalWaiters(std::unique_lock<std::mutex>& lock) {
    // The loop's own thread is not waiting: it looks for work before its next wait.
    if (isLoopThread()) return;
    if (descriptorWaits_ > 0 && !descriptorWritten_) {
        const std::uint64_t one = 1;
        descriptorWritten_ = ::write(wakeDescriptor_, &one, sizeof one) == sizeof one;
    }
    // Notified once the lock is released, a waiter does not wake only to block on it. The loop may
    // be destroyed as soon as the lock is released (its thread runs the task and ends): the
    // destructor waits for the waking lock, taken before the release.
    std::lock_guard waking(wakingMutex_);
    lock.unlock();
    wake_.notify_all();
}

void RunLoop::perform(std::function<void()> task) {
    std::unique_lock lock(mutex_);
    tasks_.push_back(std::move(task));
    // Only a default-mode wait ends for it (see waitForWork); a private-mode wait sleeps on.
    signalWaiters(lock);
}

void RunLoop::perform(std::vector<std::function<void()>> tasks) {
    if (tasks.empty()) return;
    std::unique_lock lock(mutex_);
    std::move(tasks.begin(), tasks.end(), std::back_inserter(tasks_));
    signalWaiters(lock);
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

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Callback callback,
                                              const std::string& mode) {
    if (!(interval > 0)) interval = 0;
    if (repeats) interval = std::max(interval, kMinimumRepeatInterval);
    auto timer = std::make_shared<Timer>(interval, repeats, clock_->now() + interval, std::move(callback));
    std::unique_lock lock(mutex_);
    timers_.push_back({timer, mode});
    notifyChange(lock);
    return timer;
}

void RunLoop::addSource(std::shared_ptr<RunLoopSource> source, const std::string& mode) {
    std::unique_lock lock(mutex_);
    AddedSource added{std::move(source), mode};
    if (std::find(sources_.begin(), sources_.end(), added) != sources_.end()) return;
    sources_.push_back(std::move(added));
    notifyChange(lock);
}

void RunLoop::removeSource(const RunLoopSource* source, const std::string& mode) {
    std::lock_guard lock(mutex_);
    std::erase_if(sources_, [&](const AddedSource& s) { return s.source.get() == source && s.mode == mode; });
}

void RunLoop::wakeUp() {
    std::unique_lock lock(mutex_);
    notifyChange(lock);
}

bool RunLoop::runOnce(const std::string& mode) {
    thread_ = std::this_thread::get_id();
    AutoreleasePool pool;
    {
        std::lock_guard lock(mutex_);
        woken_ = false;
        std::uint64_t count;
        if (std::exchange(descriptorWritten_, false)) [[maybe_unused]]
            auto drained = read(wakeDescriptor_, &count, sizeof count);
    }
    const bool fired = fireDueTimers(clock_->now(), mode);
    const bool ran = mode == kDefaultMode && runPostedTasks();
    pollSources(mode);
    return fired || ran;
}

bool RunLoop::fireDueTimers(double now, const std::string& mode) {
    std::vector<std::shared_ptr<Timer>> due;
    std::vector<std::shared_ptr<Timer>> ended;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(timers_, [&ended](const ScheduledTimer& scheduled) {
            if (scheduled.timer->isValid()) return false;
            ended.push_back(scheduled.timer);
            return true;
        });
        for (const auto& [timer, timerMode] : timers_)
            if (timerMode == mode && timer->fireTime() <= now) due.push_back(timer);
    }
    // Outside the lock: a callback's captures may end objects whose destructors take locks of their
    // own and, from another thread, wake this loop (which takes the same lock).
    for (const auto& timer : ended) timer->dropCallbackIfDone();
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

std::vector<std::shared_ptr<RunLoopSource>> RunLoop::sourcesOf(const std::string& mode) const {
    std::vector<std::shared_ptr<RunLoopSource>> sources;
    std::lock_guard lock(mutex_);
    for (const AddedSource& added : sources_)
        if (added.mode == mode) sources.push_back(added.source);
    return sources;
}

void RunLoop::pollSources(const std::string& mode) {
    for (const auto& source : sourcesOf(mode)) {
        bool stillAdded;
        {
            std::lock_guard lock(mutex_);
            stillAdded =
                std::find(sources_.begin(), sources_.end(), AddedSource{source, mode}) != sources_.end();
        }
        if (stillAdded) source->poll(*this);
    }
}

double RunLoop::nextWakeTime(const std::string& mode) {
    double earliest = kNever;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [timer, timerMode] : timers_)
            if (timerMode == mode && timer->isValid()) earliest = std::min(earliest, timer->fireTime());
    }
    for (const auto& source : sourcesOf(mode))
        if (const std::optional<double> time = source->nextWakeTime()) earliest = std::min(earliest, *time);
    return earliest;
}

void RunLoop::waitForWork(double until, const std::string& mode) {
    const double time = std::min(until, nextWakeTime(mode));
    const bool runsTasks = mode == kDefaultMode;
    std::vector<pollfd> descriptors;
    for (const auto& source : sourcesOf(mode)) source->addWatchedDescriptors(descriptors);
    std::unique_lock lock(mutex_);
    const auto ready = [this, runsTasks] { return woken_ || (runsTasks && !tasks_.empty()); };
    if (!descriptors.empty() && clock_->followsRealTime() && wakeDescriptor_ >= 0) {
        if (ready()) return;
        ++descriptorWaits_;
        lock.unlock();
        descriptors.push_back({wakeDescriptor_, POLLIN, 0});
        constexpr double kLongestPoll = 3600;  // keeps the milliseconds inside an int
        const double seconds = std::clamp(time - clock_->now(), 0.0, kLongestPoll);
        const int milliseconds = std::isinf(time) ? -1 : static_cast<int>(std::ceil(seconds * 1000));
        poll(descriptors.data(), descriptors.size(), milliseconds);
        lock.lock();
        --descriptorWaits_;
        return;
    }
    if (openSockets_ > 0 && !clock_->followsRealTime()) {
        // An open socket's results are on their way in real time; the clock stays where it is.
        wake_.wait(lock, ready);
        return;
    }
    clock_->waitUntil(time, lock, wake_, ready);
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeout, const std::string& mode) {
    const double deadline = clock_->now() + std::max(0.0, timeout);
    if (condition()) return true;
    while (true) {
        // The pass that starts at or after the deadline is the last one.
        const bool last = clock_->now() >= deadline;
        runOnce(mode);
        if (condition()) return true;
        if (last) return false;
        waitForWork(deadline, mode);
    }
}

void RunLoop::runFor(double seconds, const std::string& mode) {
    runUntil([] { return false; }, seconds, mode);
}

}  // namespace platform
