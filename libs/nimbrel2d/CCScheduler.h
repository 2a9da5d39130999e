#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "libs/nimbrel2d/CCSelectors.h"
#include "libs/nimbrel2d/Support/DeferredReleases.h"
#include "libs/nimbrel2d/Support/TargetTable.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// When an interval timer fires. The first advance only starts the clock; once the time since the
/// last firing reaches the interval, the timer fires with that time and the count restarts from 0
/// (the excess is dropped). Interval 0 fires on every advance.
struct TimerClock {
    ccTime elapsed = -1;
    ccTime interval = 0;

    /// Advances by dt: the time since the last firing when the timer fires now. Inline: every timer
    /// runs it every frame.
    std::optional<ccTime> advance(ccTime dt) {
        if (elapsed == -1) {
            elapsed = 0;
        } else {
            elapsed += dt;
        }
        if (elapsed < interval) return std::nullopt;
        return std::exchange(elapsed, 0);
    }
};

/// One interval selector of one target. The timer does not retain its target.
class CCTimer : public platform::Object {
public:
    static CCTimer* timerWithTarget(platform::Object* target, SEL_SCHEDULE selector);
    static CCTimer* timerWithTarget(platform::Object* target, SEL_SCHEDULE selector, ccTime interval);
    [[nodiscard]] bool initWithTarget(platform::Object* target, SEL_SCHEDULE selector);
    [[nodiscard]] bool initWithTarget(platform::Object* target, SEL_SCHEDULE selector, ccTime interval);

    /// Advances by dt and calls the selector with the time since the last firing when the timer fires
    /// (see TimerClock).
    void update(ccTime dt) {
        if (const auto fired = clock_.advance(dt)) (target_->*selector_)(*fired);
    }

    ccTime interval() const { return clock_.interval; }
    void setInterval(ccTime interval) { clock_.interval = interval; }
    SEL_SCHEDULE selector() const { return selector_; }

    std::string description() const override;

private:
    platform::Object* target_ = nullptr;
    TimerClock clock_;
    SEL_SCHEDULE selector_ = nullptr;
};

/// The engine's frame dispatcher. Each tick calls the per-frame update methods (priority < 0, then 0,
/// then > 0; equal priorities in registration order), then the interval timers, target by target in
/// the order in which the targets got their first timer. Callbacks may schedule, unschedule, pause
/// and resume anything, themselves included: whatever is removed during the tick (the running timer,
/// the running target and its record among them) stays alive until the tick is over. Records lie in
/// arrays and the tick takes no references of its own, so a tick costs the same per target at any
/// count.
class CCScheduler : public platform::Object {
public:
    static CCScheduler* sharedScheduler();
    /// Releases the shared scheduler; the next sharedScheduler() makes a fresh, empty one.
    static void purgeSharedScheduler();

    ccTime timeScale() const { return timeScale_; }
    void setTimeScale(ccTime scale) { timeScale_ = scale; }

    void tick(ccTime dt);

    /// Adds a timer, or changes the interval of the target's existing timer for this selector (its
    /// accumulated time is kept). The target is retained while it has timers.
    void scheduleSelector(SEL_SCHEDULE selector, platform::Object* target, ccTime interval, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, platform::Object* target);

    /// Registers the target's per-frame update method. A target has at most one update entry: a
    /// second registration while the first is in place is ignored.
    void scheduleUpdateForTarget(platform::Object* target, int priority, bool paused, SEL_SCHEDULE update);
    void unscheduleUpdateForTarget(const platform::Object* target);

    /// Removes the target's timers and its update entry.
    void unscheduleAllSelectorsForTarget(platform::Object* target);
    void unscheduleAllSelectors();

    /// Paused timers keep their accumulated time and go on from it when resumed.
    void pauseTarget(platform::Object* target);
    void resumeTarget(platform::Object* target);

    /// Timers are owned by the scheduler; these refuse.
    void scheduleTimer(CCTimer* timer);
    void unscheduleTimer(CCTimer* timer);
    void unscheduleAllTimers();

protected:
    ~CCScheduler() override;

private:
    CCScheduler() = default;

    struct UpdateEntry {
        platform::Ref<platform::Object> target;  // null once removed, until the list is swept
        SEL_SCHEDULE update = nullptr;
        int priority = 0;
        bool paused = false;
    };
    using UpdateList = std::vector<UpdateEntry>;
    struct UpdateLocation {
        UpdateList* list;
        std::size_t index;
    };
    /// A running walk's place in its list; insertions before it move it along.
    struct UpdateWalk {
        UpdateList* list;
        std::size_t index;
    };
    /// A timer of the scheduler's: a value in its target's record, so the tick reaches it without
    /// following a pointer.
    struct Timer {
        SEL_SCHEDULE selector;
        TimerClock clock;
    };
    struct TimerElement {
        platform::Ref<platform::Object> target;
        std::vector<Timer> timers;
        unsigned timerIndex = 0;
        bool paused = false;
    };

    void appendIn(UpdateList& list, platform::Object* target, bool paused, SEL_SCHEDULE update);
    void priorityIn(UpdateList& list, platform::Object* target, int priority, bool paused,
                    SEL_SCHEDULE update);
    /// Points the index at the entries of `list` from `first` on.
    void reindexFrom(UpdateList& list, std::size_t first);
    /// Drops the removed update entries; only while no update walk runs.
    void sweepUpdates();
    void setTargetPaused(platform::Object* target, bool paused);
    void removeTimerElement(TimerElement& element);
    void removeTimerAt(TimerElement& element, unsigned index);
    void runUpdates(ccTime dt);
    void runUpdateList(UpdateList& list, ccTime dt);
    void runTimers(ccTime dt);

    ccTime timeScale_ = 1.0f;
    UpdateList updatesNeg_;
    UpdateList updates0_;
    UpdateList updatesPos_;
    std::unordered_map<const platform::Object*, UpdateLocation> hashForUpdates_;
    std::size_t removedUpdates_ = 0;
    std::vector<UpdateWalk*> updateWalks_;
    TargetTable<TimerElement> hashForSelectors_;
    DeferredReleases releases_;  // what the running tick removed
};

}  // namespace nimbrel2d
