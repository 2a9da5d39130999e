#pragma once

#include <vector>

#include "libs/nimbrel2d/Platforms/iOS/CCStandardTouchHandler.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTargetedTouchHandler.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDelegateProtocol.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLTouchDelegate.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// Hands the GL view's touches to the registered delegates. Targeted handlers come first, each
/// touch walking them in ascending priority: a handler claims a touch by answering true to began,
/// only the claimer hears of that touch again, and a swallowing claimer keeps it from every handler
/// after it. Standard handlers then get, per phase, the set of touches nobody swallowed.
///
/// Delegates may add and remove handlers (their own or others') from inside their callbacks: those
/// changes wait until the dispatch ends and are then applied as removals, additions, then a
/// requested removal of everything. A removal also cancels an addition of the same delegate made
/// earlier in the same dispatch, so adding then removing leaves the delegate unregistered.
/// Threads: sharedDispatcher is safe from any thread; everything else belongs to the main thread.
class CCTouchDispatcher : public platform::Object, public EAGLTouchDelegate {
public:
    /// Created on first use; lives for the whole run.
    static CCTouchDispatcher* sharedDispatcher();
    /// Asserts that no dispatcher exists yet.
    bool init();

    /// Registers a targeted delegate (a reference-counted object) now, or when the running dispatch ends.
    void addTargetedDelegate(CCTargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    /// Registers a standard delegate (a reference-counted object) now, or when the running dispatch ends.
    void addStandardDelegate(CCStandardTouchDelegate* delegate, int priority);
    /// Removes the delegate's handlers now, or when the running dispatch ends; nullptr and unknown
    /// delegates are ignored.
    void removeDelegate(platform::Object* delegate);
    /// Removes every handler now, or when the running dispatch ends.
    void removeAllDelegates();
    /// Not supported: asserts.
    void setPriority(int priority, platform::Object* delegate);

    /// While false, touches are dropped. Claims made before stay, except that a touch ending while
    /// dispatch is off is forgotten by its claimer.
    bool dispatchEvents() const { return dispatchEvents_; }
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

protected:
    ~CCTouchDispatcher() override;

private:
    using TargetedList = std::vector<platform::Ref<CCTargetedTouchHandler>>;
    using StandardList = std::vector<platform::Ref<CCStandardTouchHandler>>;

    void receive(const TouchSet& touches, Event* event, int type);
    void touches(const TouchSet& touches, Event* event, int type);
    void targetedPass(const TouchSet& touches, Event* event, int type, TouchSet* unswallowed);
    void forgetClaims(const TouchSet& touches);
    void applyDeferredChanges();
    void addHandler(CCTouchHandler* handler);
    template <class Handler>
    void forceAddHandler(Handler* handler, std::vector<platform::Ref<Handler>>& list);
    void forceRemoveDelegate(platform::Object* delegate);
    void forceRemoveAllDelegates();

    TargetedList targetedHandlers;
    StandardList standardHandlers;
    bool locked = false;
    bool toAdd = false;
    bool toRemove = false;
    std::vector<platform::Ref<CCTouchHandler>> handlersToAdd;
    std::vector<platform::Ref<platform::Object>> handlersToRemove;
    bool toQuit = false;
    bool dispatchEvents_ = true;
};

}  // namespace nimbrel2d
