#pragma once

#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

namespace platform {

class RunLoop;

/// Something the loop polls once per pass (the event pump, the frame driver).
class RunLoopSource {
public:
    virtual ~RunLoopSource() = default;
    virtual void poll(RunLoop& loop) = 0;
    /// When the source next needs a pass, in the loop clock's seconds; nullopt when only an outside
    /// event (a wakeUp) will need one.
    virtual std::optional<double> nextWakeTime() const { return std::nullopt; }
    /// Sockets whose readiness ends the loop's wait (with the events to wait for), for a source
    /// fed from outside. Only a loop whose clock follows real time waits on them.
    virtual void addWatchedDescriptors(std::vector<pollfd>&) const {}
};

/// The main loop: posted tasks, timers and polled sources, one pass at a time. Each pass fires the
/// timers that are due (by due time, ties in scheduling order), runs the tasks posted before it
/// began, polls every source and drains an autorelease pool. Tasks may be posted from any thread;
/// timers and sources belong to the loop's thread. Between passes the loop waits on its clock
/// until the next timer, source wake time or posted task.
///
/// Timers and sources are scheduled in a mode, and a pass runs one mode alone: only that mode's
/// timers fire and only its sources are polled. Posted tasks belong to the default mode. A private
/// mode lets a caller wait for its own work (a synchronous transfer) while nothing else of the
/// loop runs.
///
/// Threads: `perform` is safe from any thread (`RunLoop::main().perform` is how any thread hands
/// work to the main thread); `current` gives each thread its own loop; the rest belongs to the
/// loop's thread.
class RunLoop {
public:
    /// Never destroyed: loops of threads still running at exit go on reading it.
    static inline const std::string& kDefaultMode = *new std::string("kCFRunLoopDefaultMode");

    explicit RunLoop(std::shared_ptr<Clock> clock = nullptr);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    /// The program's main loop, whose thread is the process's main thread until it is run elsewhere.
    static RunLoop& main();
    /// The calling thread's loop: the main loop on the main thread, else a loop made for the thread
    /// on its first call and kept until the thread ends.
    static RunLoop& current();

    /// The way back to the loop for work running on other threads, which may outlive it (a
    /// thread's loop ends with its thread): once the loop is gone, what is posted through it is
    /// dropped.
    class Reference {
    public:
        /// Posts the task as RunLoop::perform does; false, and the task dropped, once the loop is gone.
        bool perform(std::function<void()> task);

    private:
        friend class RunLoop;
        explicit Reference(RunLoop* loop) : loop_(loop) {}
        /// Runs `use` on the loop while it cannot go away; nothing once it has gone.
        void withLoop(const std::function<void(RunLoop&)>& use);

        std::mutex mutex_;
        RunLoop* loop_;  // guarded by mutex_; nullptr once the loop is destroyed
    };
    const std::shared_ptr<Reference>& reference() const { return reference_; }

    /// Held while a socket whose data the loop awaits is open (a transfer that will post its
    /// results here). While any is held, a wait lasts until work arrives or the last one is let go,
    /// whatever the clock: a manual clock does not jump ahead meanwhile. It may outlive the loop.
    class OpenSocket {
    public:
        explicit OpenSocket(std::shared_ptr<Reference> loop);
        ~OpenSocket();
        OpenSocket(const OpenSocket&) = delete;
        OpenSocket& operator=(const OpenSocket&) = delete;

    private:
        std::shared_ptr<Reference> loop_;
    };

    /// Replaces the clock (nullptr: the system clock). Timers keep their due times.
    void setClock(std::shared_ptr<Clock> clock);
    const std::shared_ptr<Clock>& clock() const { return clock_; }

    /// Runs a task on the loop's thread in a later pass; safe from any thread.
    void perform(std::function<void()> task);
    /// Runs the tasks, in order, as that many `perform` calls would, waking the loop once.
    void perform(std::vector<std::function<void()>> tasks);
    /// Runs a task on the loop's thread and waits for it to finish (on that thread: at once). An
    /// exception of the task comes back to the caller; a loop destroyed before running it raises
    /// std::future_error.
    void performAndWait(std::function<void()> task);

    /// A timer of `mode` first due `interval` seconds from now. A repeating timer's interval is
    /// at least 0.1 ms; when it falls several periods behind it fires once and moves to the next
    /// time of its period grid after now.
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Callback callback,
                                         const std::string& mode = kDefaultMode);

    /// Polls the source in passes of `mode`; a source may be added in several modes.
    void addSource(std::shared_ptr<RunLoopSource> source, const std::string& mode = kDefaultMode);
    void removeSource(const RunLoopSource* source, const std::string& mode = kDefaultMode);

    /// Ends the current wait early so the next pass starts; safe from any thread.
    void wakeUp();

    /// One pass of `mode`, without waiting. True when a timer fired or a task ran.
    bool runOnce(const std::string& mode = kDefaultMode);
    /// Runs passes of `mode`, waiting between them, until the condition holds (true) or `timeout`
    /// seconds of the loop's clock have passed (false). The condition is checked first and after
    /// every pass; the last pass is the first one to start at or after the deadline. Waits end
    /// only for the mode's own work (and wakeUp).
    bool runUntil(const std::function<bool()>& condition, double timeout,
                  const std::string& mode = kDefaultMode);
    /// Runs passes of `mode` for `seconds` of the loop's clock, timers due at the end included.
    void runFor(double seconds, const std::string& mode = kDefaultMode);

    /// Whether the caller is the thread that last ran the loop (or created it, before any run).
    bool isLoopThread() const;

private:
    using Task = std::function<void()>;
    struct ScheduledTimer {
        std::shared_ptr<Timer> timer;
        std::string mode;
    };
    struct AddedSource {
        std::shared_ptr<RunLoopSource> source;
        std::string mode;
        bool operator==(const AddedSource&) const = default;
    };

    bool fireDueTimers(double now, const std::string& mode);
    bool runPostedTasks();
    std::vector<std::shared_ptr<RunLoopSource>> sourcesOf(const std::string& mode) const;
    void pollSources(const std::string& mode);
    /// The earliest time a timer or source of `mode` needs a pass (infinity when none does).
    double nextWakeTime(const std::string& mode);
    void waitForWork(double until, const std::string& mode);
    void notifyChange(std::unique_lock<std::mutex>& lock);
    /// Ends a wait on the condition or on descriptors (the caller decides what it ends) for what
    /// changed under `lock`, which it releases.
    void signalWaiters(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<Clock> clock_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::mutex wakingMutex_;  // held by a thread waking the loop after releasing mutex_
    bool woken_ = false;
    std::deque<Task> tasks_;
    std::vector<ScheduledTimer> timers_;
    std::vector<AddedSource> sources_;
    std::atomic<std::thread::id> thread_;
    int openSockets_ = 0;  // guarded by mutex_
    int wakeDescriptor_;   // readable while a change is to be noticed by a wait on descriptors
    // Guarded by mutex_: how many waits on descriptors are under way, and whether the descriptor
    // was written since the last pass read it. Nobody polling: nothing to write; nothing written:
    // nothing to read.
    int descriptorWaits_ = 0;
    bool descriptorWritten_ = false;
    std::shared_ptr<Reference> reference_{new Reference(this)};
};

}  // namespace platform
