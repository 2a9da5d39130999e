/*
 * Keeps the targeted and standard handler lists, sorted by priority, and walks them for each touch
 * phase. Entry points go through receive, which drops touches while dispatch is off; touches
 * raises the locked flag, runs targetedPass, then gives standard handlers what was not swallowed.
 * While locked, add and remove calls only queue their changes, so no list changes under a running
 * loop; the outermost dispatch applies the queue once the flag drops.
 */
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/foundation/Assert.h"

namespace nimbrel2d {

using platform::Ref;

namespace {

// Recursive because sharedDispatcher holds it while init locks it again on the same thread; a
// plain mutex would deadlock there.
std::recursive_mutex classLock;
CCTouchDispatcher* sharedDispatcher_ = nullptr;

/// Per phase: the standard and targeted methods to call and the phase's bit.
struct ccTouchHandlerHelperData {
    void (CCStandardTouchDelegate::*touchesSel)(const TouchSet&, Event*);
    /// nullptr for began, whose targeted method answers a claim.
    void (CCTargetedTouchDelegate::*touchSel)(Touch*, Event*);
    int type;
};

// Rows are in ccTouchType order (0 began to 3 cancelled), since touches and targetedPass index
// them by type; each row's type field holds the phase's bit, tested against enabledSelectors.
constexpr ccTouchHandlerHelperData handlerHelperData[] = {
    {&CCStandardTouchDelegate::ccTouchesBegan, nullptr, kCCTouchBeganBit},
    {&CCStandardTouchDelegate::ccTouchesMoved, &CCTargetedTouchDelegate::ccTouchMoved, kCCTouchMovedBit},
    {&CCStandardTouchDelegate::ccTouchesEnded, &CCTargetedTouchDelegate::ccTouchEnded, kCCTouchEndedBit},
    {&CCStandardTouchDelegate::ccTouchesCancelled, &CCTargetedTouchDelegate::ccTouchCancelled,
     kCCTouchCancelledBit},
};

/// Sets a flag for its lifetime and puts back the value it had.
class FlagScope {
public:
    // std::exchange raises the flag and keeps its old value, so a dispatch nested in a callback
    // sees previous() true.
    explicit FlagScope(bool& flag) : flag_(flag), previous_(std::exchange(flag, true)) {}
    ~FlagScope() { flag_ = previous_; }
    bool previous() const { return previous_; }

private:
    bool& flag_;
    bool previous_;
};

}  // namespace

CCTouchDispatcher* CCTouchDispatcher::sharedDispatcher() {
    std::lock_guard lock(classLock);
    // init stores the new object in sharedDispatcher_; the lock is held throughout, so two threads
    // cannot both create one.
    if (!sharedDispatcher_) (new CCTouchDispatcher)->init();
    return sharedDispatcher_;
}

bool CCTouchDispatcher::init() {
    std::lock_guard lock(classLock);
    PF_ASSERT(sharedDispatcher_ == nullptr, "Attempted to allocate a second instance of a singleton.");
    sharedDispatcher_ = this;
    targetedHandlers.reserve(8);
    standardHandlers.reserve(4);
    handlersToAdd.reserve(8);
    handlersToRemove.reserve(8);
    dispatchEvents_ = true;
    return true;
}

CCTouchDispatcher::~CCTouchDispatcher() {
    std::lock_guard lock(classLock);
    if (sharedDispatcher_ == this) sharedDispatcher_ = nullptr;
}

// ---- registration ----

template <class Handler>
void CCTouchDispatcher::forceAddHandler(Handler* handler, std::vector<Ref<Handler>>& list) {
    // Counts the handlers of strictly lower priority; the list is kept ascending, so that is the
    // insertion point. Example: priorities [-1, 0, 0, 5] and a new 0 give index 1, ahead of both
    // existing 0s. The duplicate check covers only this list.
    std::size_t index = 0;
    for (const auto& existing : list) {
        if (existing->priority() < handler->priority()) ++index;
        PF_ASSERT(existing->delegate() != handler->delegate(), "Delegate already added to touch dispatcher.");
    }
    // Before the handlers of equal priority: the latest registration of a priority is asked first.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), Ref<Handler>(handler));
}

void CCTouchDispatcher::addHandler(CCTouchHandler* handler) {
    // A dispatch is iterating the lists, so the handler is queued (and retained) instead.
    if (locked) {
        handlersToAdd.emplace_back(handler);
        toAdd = true;
    } else if (auto* targeted = dynamic_cast<CCTargetedTouchHandler*>(handler)) {
        forceAddHandler(targeted, targetedHandlers);
    } else {
        forceAddHandler(static_cast<CCStandardTouchHandler*>(handler), standardHandlers);
    }
}

void CCTouchDispatcher::addTargetedDelegate(CCTargetedTouchDelegate* delegate, int priority,
                                            bool swallowsTouches) {
    addHandler(CCTargetedTouchHandler::handlerWithDelegate(delegate, priority, swallowsTouches));
}

void CCTouchDispatcher::addStandardDelegate(CCStandardTouchDelegate* delegate, int priority) {
    addHandler(CCStandardTouchHandler::handlerWithDelegate(delegate, priority));
}

void CCTouchDispatcher::removeDelegate(platform::Object* delegate) {
    if (!delegate) return;
    if (!locked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // The Ref keeps the delegate alive until the deferred removal reaches it.
    handlersToRemove.emplace_back(delegate);
    toRemove = true;
    // Removals are applied before additions: an addition of this delegate made earlier in this
    // dispatch would otherwise outlive its removal.
    std::erase_if(handlersToAdd,
                  [delegate](const Ref<CCTouchHandler>& h) { return h->delegate() == delegate; });
}

void CCTouchDispatcher::removeAllDelegates() {
    // toQuit is applied after the deferred additions, so handlers added earlier in this dispatch
    // are removed too.
    if (locked)
        toQuit = true;
    else
        forceRemoveAllDelegates();
}

void CCTouchDispatcher::setPriority(int, platform::Object*) {
    PF_ASSERT(false, "Set priority no implemented yet. Don't forget to report this bug!");
}

void CCTouchDispatcher::forceRemoveDelegate(platform::Object* delegate) {
    // The handler is released (and with it maybe the delegate) only once the list is consistent again.
    auto takeFirst = [delegate](auto& list) {
        Ref<CCTouchHandler> removed;
        auto it = std::find_if(list.begin(), list.end(),
                               [delegate](const auto& h) { return h->delegate() == delegate; });
        if (it != list.end()) {
            removed = it->get();
            list.erase(it);
        }
        return removed;
    };
    // Each list loses at most its first handler for the delegate; both Refs release when the
    // function returns, after the erasures.
    Ref<CCTouchHandler> targeted = takeFirst(targetedHandlers);
    Ref<CCTouchHandler> standard = takeFirst(standardHandlers);
}

void CCTouchDispatcher::forceRemoveAllDelegates() {
    // The lists are emptied first and their handlers released only when these locals go out of
    // scope; clear() makes the moved-from vectors surely empty.
    StandardList standard = std::move(standardHandlers);
    standardHandlers.clear();
    TargetedList targeted = std::move(targetedHandlers);
    targetedHandlers.clear();
}

void CCTouchDispatcher::applyDeferredChanges() {
    if (toRemove) {
        toRemove = false;
        auto pending = std::move(handlersToRemove);
        handlersToRemove.clear();
        for (const Ref<platform::Object>& delegate : pending) forceRemoveDelegate(delegate);
    }
    if (toAdd) {
        toAdd = false;
        auto pending = std::move(handlersToAdd);
        handlersToAdd.clear();
        // The flag has dropped by now, so addHandler inserts directly instead of queueing again.
        for (const Ref<CCTouchHandler>& handler : pending) addHandler(handler);
    }
    if (toQuit) {
        toQuit = false;
        forceRemoveAllDelegates();
    }
}

// ---- dispatch ----

void CCTouchDispatcher::touchesBegan(const TouchSet& touches, Event* event) {
    receive(touches, event, kCCTouchBegan);
}

void CCTouchDispatcher::touchesMoved(const TouchSet& touches, Event* event) {
    receive(touches, event, kCCTouchMoved);
}

void CCTouchDispatcher::touchesEnded(const TouchSet& touches, Event* event) {
    receive(touches, event, kCCTouchEnded);
}

void CCTouchDispatcher::touchesCancelled(const TouchSet& touches, Event* event) {
    receive(touches, event, kCCTouchCancelled);
}

void CCTouchDispatcher::receive(const TouchSet& touches, Event* event, int type) {
    // While dispatch is off no delegate is called; an ended or cancelled touch only loses its
    // claims.
    if (dispatchEvents_)
        this->touches(touches, event, type);
    else if (type == kCCTouchEnded || type == kCCTouchCancelled)
        forgetClaims(touches);
}

void CCTouchDispatcher::forgetClaims(const TouchSet& touches) {
    // A touch that is over will never be heard of again: its claim would only hold it forever.
    for (const Ref<CCTargetedTouchHandler>& handler : targetedHandlers)
        for (const Ref<Touch>& touch : touches) handler->claimedTouches().remove(touch);
}

void CCTouchDispatcher::touches(const TouchSet& touches, Event* event, int type) {
    PF_ASSERT(type >= kCCTouchBegan && type <= kCCTouchCancelled, "Invalid idx value");
    bool outermost;
    {
        FlagScope lock(locked);
        // True only when no dispatch was already running, that is, when this is not a call from
        // inside a delegate's callback.
        outermost = !lock.previous();
        // Swallowing only changes what standard handlers see, so only then is a copy worth making.
        std::optional<TouchSet> unswallowed;
        // With both lists present, targetedPass removes swallowed touches from this copy;
        // otherwise it gets nullptr and the caller's set is never altered.
        if (!targetedHandlers.empty() && !standardHandlers.empty()) unswallowed.emplace(touches);
        if (!targetedHandlers.empty())
            targetedPass(touches, event, type, unswallowed ? &*unswallowed : nullptr);

        const TouchSet& remaining = unswallowed ? *unswallowed : touches;
        const ccTouchHandlerHelperData& helper = handlerHelperData[type];
        // Standard handlers are skipped when every touch was swallowed, and each is called only
        // for phases it declared.
        if (!standardHandlers.empty() && !remaining.empty()) {
            for (const Ref<CCStandardTouchHandler>& handler : standardHandlers)
                if (handler->enabledSelectors() & helper.type)
                    (handler->standardDelegate()->*helper.touchesSel)(remaining, event);
        }
    }
    // A dispatch started from inside a callback leaves the changes to the one that is running.
    if (outermost) applyDeferredChanges();
}

// Each touch walks the handlers in ascending priority. On began, every handler is asked until a
// swallowing one claims; a non-swallowing claimer lets later handlers claim the same touch. Later
// phases reach only handlers holding the claim. Example: A (priority -1, swallowing) answers true,
// so B (priority 0) is never asked and the touch leaves the standard set.
void CCTouchDispatcher::targetedPass(const TouchSet& touches, Event* event, int type, TouchSet* unswallowed) {
    const ccTouchHandlerHelperData& helper = handlerHelperData[type];
    for (const Ref<Touch>& touch : touches) {
        for (const Ref<CCTargetedTouchHandler>& handler : targetedHandlers) {
            bool claimed = false;
            if (type == kCCTouchBegan) {
                // Began is sent whatever the mask says, since a targeted handler's mask always has
                // the began bit.
                claimed = handler->targetedDelegate()->ccTouchBegan(touch, event);
                if (claimed) handler->claimedTouches().add(touch);
            } else if (handler->claimedTouches().contains(touch)) {
                // Only the claimer hears of the later phases.
                claimed = true;
                if (handler->enabledSelectors() & helper.type)
                    (handler->targetedDelegate()->*helper.touchSel)(touch, event);
                // The claim is dropped after the callback, so an ended or cancelled touch reaches
                // its claimer once.
                if (type == kCCTouchEnded || type == kCCTouchCancelled)
                    handler->claimedTouches().remove(touch);
            }
            if (claimed && handler->swallowsTouches()) {
                if (unswallowed) unswallowed->remove(touch);
                // Ends the walk for this touch only; the next touch starts again at the first
                // handler.
                break;
            }
        }
    }
}

}  // namespace nimbrel2d
