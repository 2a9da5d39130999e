#include "libs/nimbrel2d/CCScheduler.h"

#include <cstdint>
#include <cstring>
#include <utility>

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
    elapsed_ = -1;
    interval_ = interval;
    return true;
}

void CCTimer::update(ccTime dt) {
    if (elapsed_ == -1) {
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    if (elapsed_ >= interval_) {
        (target_->*selector_)(elapsed_);
        elapsed_ = 0;
    }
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

    for (auto& timer : element->timers) {
        if (timer->selector() == selector) {
            timer->setInterval(interval);
            return;
        }
    }
    auto timer = Ref<CCTimer>::adopt(new CCTimer);
    timer->initWithTarget(target, selector, interval);
    element->timers.push_back(std::move(timer));
}

void CCScheduler::removeTimerAt(TimerElement& element, unsigned index) {
    // The tick holds its own reference to the running timer, so removing it here is safe.
    Ref<CCTimer> removed = std::move(element.timers[index]);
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
        if (element->timers[i]->selector() != selector) continue;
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

void CCScheduler::addUpdateEntry(UpdateList& list, UpdateList::iterator entry) {
    hashForUpdates_.emplace(entry->target.get(), UpdateLocation{&list, entry});
}

void CCScheduler::appendIn(UpdateList& list, Object* target, bool paused, SEL_SCHEDULE update) {
    list.push_back(UpdateEntry{target, update, 0, paused});
    addUpdateEntry(list, std::prev(list.end()));
}

void CCScheduler::priorityIn(UpdateList& list, Object* target, int priority, bool paused,
                             SEL_SCHEDULE update) {
    auto position = list.begin();
    while (position != list.end() && position->priority <= priority) ++position;
    addUpdateEntry(list, list.insert(position, UpdateEntry{target, update, priority, paused}));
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
    if (updateWalkDepth_ > 0) {
        // The walk may already hold this entry as its next step: leave it linked, emptied, and
        // reclaim it when the walk is over.
        Ref<Object> released = std::move(location.entry->target);
    } else {
        location.list->erase(location.entry);
    }
}

void CCScheduler::unscheduleAllSelectors() {
    for (auto it = hashForSelectors_.begin(); it != hashForSelectors_.end();) {
        Object* target = it->target.get();
        ++it;
        unscheduleAllSelectorsForTarget(target);
    }
    for (UpdateList* list : {&updates0_, &updatesNeg_, &updatesPos_}) {
        for (auto it = list->begin(); it != list->end();) {
            const Object* target = it->target.get();
            ++it;
            unscheduleUpdateForTarget(target);
        }
    }
}

// ---- pause and resume ----

void CCScheduler::pauseTarget(Object* target) {
    PF_ASSERT(target, "target must be non nil");
    if (TimerElement* element = hashForSelectors_.find(target)) element->paused = true;
    auto found = hashForUpdates_.find(target);
    if (found != hashForUpdates_.end()) found->second.entry->paused = true;
}

void CCScheduler::resumeTarget(Object* target) {
    PF_ASSERT(target, "target must be non nil");
    if (TimerElement* element = hashForSelectors_.find(target)) element->paused = false;
    auto found = hashForUpdates_.find(target);
    if (found != hashForUpdates_.end()) found->second.entry->paused = false;
}

// ---- the frame ----

void CCScheduler::runUpdates(ccTime dt) {
    ++updateWalkDepth_;
    for (UpdateList* list : {&updatesNeg_, &updates0_, &updatesPos_}) {
        for (auto it = list->begin(); it != list->end();) {
            const auto next = std::next(it);
            if (it->target && !it->paused) {
                // The update may unschedule its own target, which could be the last reference.
                Ref<Object> target = it->target;
                (target.get()->*(it->update))(dt);
            }
            it = next;
        }
    }
    if (--updateWalkDepth_ > 0) return;  // an outer walk still holds its place in the lists
    for (UpdateList* list : {&updatesNeg_, &updates0_, &updatesPos_}) {
        list->remove_if([](const UpdateEntry& entry) { return !entry.target; });
    }
}

void CCScheduler::runTimers(ccTime dt) {
    hashForSelectors_.walk(
        [dt](TimerElement& element) {
            if (element.paused) return;
            for (element.timerIndex = 0; element.timerIndex < element.timers.size(); ++element.timerIndex) {
                // Held here so that unscheduling it from its own call cannot free it mid-call.
                Ref<CCTimer> timer = element.timers[element.timerIndex];
                timer->update(dt);
            }
        },
        [](const TimerElement& element) { return element.timers.empty(); });
}

void CCScheduler::tick(ccTime dt) {
    Ref<CCScheduler> keep(this);
    if (timeScale_ != 1.0f) dt *= timeScale_;
    runUpdates(dt);
    runTimers(dt);
}

}  // namespace nimbrel2d
