#include "libs/nimbrel2d/CCScheduler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "libs/nimbrel2d/Support/Prefetch.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

using platform::Object;
using platform::Ref;

namespace {

CCScheduler* sharedScheduler_ = nullptr;

unsigned addressBits(const void* address) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(address));
}

}  // namespace

// ---- CCTimer ----

CCTimer* CCTimer::timerWithTarget(Object* target, SEL_SCHEDULE selector) {
    return timerWithTarget(target, selector, 0);
}

CCTimer* CCTimer::timerWithTarget(Object* target, SEL_SCHEDULE selector, ccTime interval) {
    auto* timer = new CCTimer;
    return autoreleaseIfInitialised(timer, timer->initWithTarget(target, selector, interval));
}

bool CCTimer::initWithTarget(Object* target, SEL_SCHEDULE selector) {
    return initWithTarget(target, selector, 0);
}

bool CCTimer::initWithTarget(Object* target, SEL_SCHEDULE selector, ccTime interval) {
    target_ = target;
    selector_ = selector;
    clock_ = TimerClock{-1, interval};
    return true;
}

std::string CCTimer::description() const {
    // A selector has no name here; its function address identifies it.
    uintptr_t function = 0;
    std::memcpy(&function, &selector_, sizeof function);
    return platform::format("<%s = %08X | target:%s selector:(0x%llx)>", className().c_str(),
                            addressBits(this), target_ ? target_->className().c_str() : "(null)",
                            static_cast<unsigned long long>(function));
}

// ---- CCScheduler ----

CCScheduler* CCScheduler::sharedScheduler() {
    if (!sharedScheduler_) sharedScheduler_ = new CCScheduler;
    return sharedScheduler_;
}

void CCScheduler::purgeSharedScheduler() {
    // Cleared first: a purge from inside a tick lets the running scheduler finish that tick, while
    // whatever is scheduled from then on goes to a fresh one.
    if (CCScheduler* purged = std::exchange(sharedScheduler_, nullptr)) purged->release();
}

CCScheduler::~CCScheduler() {
    unscheduleAllSelectors();
    if (sharedScheduler_ == this) sharedScheduler_ = nullptr;
}

void CCScheduler::scheduleTimer(CCTimer*) {
    PF_ASSERT(false, "Not implemented. Use scheduleSelector:forTarget:");
}

void CCScheduler::unscheduleTimer(CCTimer*) {
    PF_ASSERT(false, "Not implemented. Use unscheduleSelector:forTarget:");
}

void CCScheduler::unscheduleAllTimers() { PF_ASSERT(false, "Not implemented. Use unscheduleAllSelectors"); }

// ---- interval timers ----

void CCScheduler::scheduleSelector(SEL_SCHEDULE selector, Object* target, ccTime interval, bool paused) {
    PF_ASSERT(selector, "Argument selector must be non-nil");
    PF_ASSERT(target, "Argument target must be non-nil");

    TimerElement* element = hashForSelectors_.find(target);
    if (!element) {
        TimerElement fresh;
        fresh.target = target;
        fresh.paused = paused;
        element = &hashForSelectors_.add(target, std::move(fresh));
    } else {
        PF_ASSERT(element->paused == paused,
                  "CCScheduler. Trying to schedule a selector with a pause value different than the target");
    }

    for (Timer& timer : element->timers) {
        if (timer.selector == selector) {
            timer.clock.interval = interval;
            return;
        }
    }
    element->timers.push_back(Timer{selector, TimerClock{-1, interval}});
}

void CCScheduler::removeTimerAt(TimerElement& element, unsigned index) {
    // A timer removed from its own call is safe to drop: the tick reads nothing of it after the call.
    element.timers.erase(element.timers.begin() + index);
    // Keep the running walk on the next timer: unsigned wrap from 0 comes back to 0 on increment.
    if (element.timerIndex >= index) --element.timerIndex;
}

void CCScheduler::removeTimerElement(TimerElement& element) {
    // The element whose timers are running is freed once its turn is over.
    hashForSelectors_.erase(element.target.get());
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE selector, Object* target) {
    if (!selector && !target) return;
    PF_ASSERT(target, "Target MUST not be nil");
    PF_ASSERT(selector, "Selector MUST not be NULL");

    TimerElement* element = hashForSelectors_.find(target);
    if (!element) return;
    for (unsigned i = 0; i < element->timers.size(); ++i) {
        if (element->timers[i].selector != selector) continue;
        removeTimerAt(*element, i);
        if (element->timers.empty()) removeTimerElement(*element);
        return;
    }
}

void CCScheduler::unscheduleAllSelectorsForTarget(Object* target) {
    if (!target) return;
    // Keep the target alive until both of its records are gone.
    Ref<Object> keep(target);
    if (TimerElement* element = hashForSelectors_.find(target)) {
        while (!element->timers.empty()) removeTimerAt(*element, element->timers.size() - 1);
        removeTimerElement(*element);
    }
    unscheduleUpdateForTarget(target);
}

// ---- update entries ----

void CCScheduler::appendIn(UpdateList& list, Object* target, bool paused, SEL_SCHEDULE update) {
    list.push_back(UpdateEntry{target, update, 0, paused});
    hashForUpdates_.emplace(target, UpdateLocation{&list, list.size() - 1});
}

void CCScheduler::priorityIn(UpdateList& list, Object* target, int priority, bool paused,
                             SEL_SCHEDULE update) {
    std::size_t position = 0;
    while (position < list.size() && list[position].priority <= priority) ++position;
    list.insert(list.begin() + std::ptrdiff_t(position), UpdateEntry{target, update, priority, paused});
    reindexFrom(list, position);
    // A walk past the insertion stays on its entry: the new one is behind it, as in a linked list.
    for (UpdateWalk* walk : updateWalks_)
        if (walk->list == &list && walk->index >= position) ++walk->index;
}

void CCScheduler::reindexFrom(UpdateList& list, std::size_t first) {
    for (std::size_t i = first; i < list.size(); ++i)
        if (list[i].target) hashForUpdates_[list[i].target.get()] = UpdateLocation{&list, i};
}

void CCScheduler::sweepUpdates() {
    for (UpdateList* list : {&updatesNeg_, &updates0_, &updatesPos_}) {
        const auto removed = [](const UpdateEntry& entry) { return !entry.target; };
        const auto firstHole = std::find_if(list->begin(), list->end(), removed);
        if (firstHole == list->end()) continue;
        const std::size_t first = std::size_t(firstHole - list->begin());
        list->erase(std::remove_if(firstHole, list->end(), removed), list->end());
        reindexFrom(*list, first);
    }
    removedUpdates_ = 0;
}

void CCScheduler::scheduleUpdateForTarget(Object* target, int priority, bool paused, SEL_SCHEDULE update) {
    PF_ASSERT(target, "Argument target must be non-nil");
    PF_ASSERT(update, "Argument selector must be non-nil");
    // A second entry would run the update twice a frame and survive one unschedule.
    if (hashForUpdates_.count(target)) return;
    if (priority == 0) {
        appendIn(updates0_, target, paused, update);
    } else {
        priorityIn(priority < 0 ? updatesNeg_ : updatesPos_, target, priority, paused, update);
    }
}

void CCScheduler::unscheduleUpdateForTarget(const Object* target) {
    if (!target) return;
    auto found = hashForUpdates_.find(target);
    if (found == hashForUpdates_.end()) return;
    const UpdateLocation location = found->second;
    hashForUpdates_.erase(found);
    // The entry stays, emptied, until no walk can be on it; sweeping now and then keeps removing one
    // target after another linear overall.
    Ref<Object> removed = std::move((*location.list)[location.index].target);
    ++removedUpdates_;
    if (updateWalks_.empty() && removedUpdates_ > hashForUpdates_.size()) sweepUpdates();
    releases_.release(std::move(removed));
}

void CCScheduler::unscheduleAllSelectors() {
    // Only targets still registered are touched: releasing one may unregister (and free) another.
    for (const Object* target : hashForSelectors_.targets()) {
        if (TimerElement* element = hashForSelectors_.find(target))
            unscheduleAllSelectorsForTarget(element->target);
    }
    std::vector<const Object*> updateTargets;
    for (UpdateList* list : {&updates0_, &updatesNeg_, &updatesPos_}) {
        for (const UpdateEntry& entry : *list)
            if (entry.target) updateTargets.push_back(entry.target.get());
    }
    for (const Object* target : updateTargets) unscheduleUpdateForTarget(target);
}

// ---- pause and resume ----

void CCScheduler::setTargetPaused(Object* target, bool paused) {
    PF_ASSERT(target, "target must be non nil");
    if (TimerElement* element = hashForSelectors_.find(target)) element->paused = paused;
    auto found = hashForUpdates_.find(target);
    if (found != hashForUpdates_.end()) (*found->second.list)[found->second.index].paused = paused;
}

void CCScheduler::pauseTarget(Object* target) { setTargetPaused(target, true); }

void CCScheduler::resumeTarget(Object* target) { setTargetPaused(target, false); }

// ---- the frame ----

void CCScheduler::runUpdateList(UpdateList& list, ccTime dt) {
    UpdateWalk walk{&list, 0};
    updateWalks_.push_back(&walk);
    // Popped even when an update throws, so the lists can be swept again.
    struct Pop {
        std::vector<UpdateWalk*>& walks;
        ~Pop() { walks.pop_back(); }
    } pop{updateWalks_};
    // Entries may be added during the calls (the list may move): each step reads it afresh. Entries
    // added behind the running one are reached, except while the last one runs: the walk has
    // already taken the end as its next step then, and they wait for the next tick.
    for (; walk.index < list.size(); ++walk.index) {
        if (walk.index + kPrefetchAhead < list.size()) {
            // The target a later update calls: its vtable and fields.
            if (const Object* later = list[walk.index + kPrefetchAhead].target.get()) prefetchObject(later);
        }
        const bool last = walk.index + 1 == list.size();
        const UpdateEntry& entry = list[walk.index];
        if (entry.target && !entry.paused) (entry.target.get()->*entry.update)(dt);
        if (last) break;
    }
}

void CCScheduler::runUpdates(ccTime dt) {
    for (UpdateList* list : {&updatesNeg_, &updates0_, &updatesPos_}) runUpdateList(*list, dt);
    if (updateWalks_.empty() && removedUpdates_ > 0) sweepUpdates();
}

void CCScheduler::runTimers(ccTime dt) {
    hashForSelectors_.walk(
        [dt](TimerElement& element) {
            if (element.paused) return;
            for (element.timerIndex = 0; element.timerIndex < element.timers.size(); ++element.timerIndex) {
                // The call may add and remove this target's timers (moving the list): the timer is
                // read before it and not touched after it.
                Timer& timer = element.timers[element.timerIndex];
                if (const auto fired = timer.clock.advance(dt))
                    (element.target.get()->*timer.selector)(*fired);
            }
        },
        [](const TimerElement& element) { return element.timers.empty(); },
        [](const TimerElement& element) {
            // What the target's timers read: their records and the target.
            if (element.timers.empty()) return;
            prefetchObject(element.timers.data());
            prefetchObject(element.target.get());
        });
}

void CCScheduler::tick(ccTime dt) {
    Ref<CCScheduler> keep(this);
    const DeferredReleases::Walk walk(releases_);
    if (timeScale_ != 1.0f) dt *= timeScale_;
    runUpdates(dt);
    runTimers(dt);
}

}  // namespace nimbrel2d
