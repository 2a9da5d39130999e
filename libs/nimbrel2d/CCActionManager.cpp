#include "libs/nimbrel2d/CCActionManager.h"

#include <algorithm>
#include <utility>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "libs/nimbrel2d/Support/Prefetch.h"
#include "platform/foundation/Assert.h"

namespace nimbrel2d {

using platform::Ref;

namespace {
CCActionManager* sharedManager_ = nullptr;
}  // namespace

CCActionManager* CCActionManager::sharedManager() {
    if (!sharedManager_) {
        sharedManager_ = new CCActionManager;
        CCScheduler::sharedScheduler()->scheduleUpdateForTarget(sharedManager_, 0, false,
                                                                schedule_selector(CCActionManager::update));
    }
    return sharedManager_;
}

void CCActionManager::purgeSharedManager() {
    if (!sharedManager_) return;
    CCScheduler::sharedScheduler()->unscheduleUpdateForTarget(sharedManager_);
    // Cleared first: a purge from inside an action's step lets this manager finish its walk, while
    // actions run from then on go to a fresh one.
    std::exchange(sharedManager_, nullptr)->release();
}

CCActionManager::~CCActionManager() {
    removeAllActions();
    if (sharedManager_ == this) sharedManager_ = nullptr;
}

void CCActionManager::addAction(CCAction* action, CCNode* target, bool paused) {
    PF_ASSERT(action, "Argument action must be non-nil");
    PF_ASSERT(target, "Argument target must be non-nil");
    Element* element = targets_.find(target);
    if (element) {
        const bool running = std::any_of(element->actions.begin(), element->actions.end(),
                                         [action](const Ref<CCAction>& a) { return a.get() == action; });
        PF_ASSERT(!running, "runAction: Action already running");
    } else {
        Element fresh;
        fresh.target = target;
        fresh.paused = paused;
        element = &targets_.add(target, std::move(fresh));
    }
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void CCActionManager::dropIfEmpty(Element& element) {
    // The element being stepped is deleted when its turn is over.
    if (element.actions.empty()) targets_.erase(element.target.get());
}

void CCActionManager::removeActionAtIndex(unsigned index, Element& element) {
    if (element.actions[index] == element.currentAction) element.currentActionSalvaged = true;
    // Released after the list is consistent again: the action's end may release nodes and actions.
    Ref<CCAction> removed = std::move(element.actions[index]);
    element.actions.erase(element.actions.begin() + index);
    // Keep the running walk on the next action: unsigned wrap from 0 comes back to 0 on increment.
    if (element.actionIndex >= index) --element.actionIndex;
    dropIfEmpty(element);
    releases_.release(std::move(removed));
}

void CCActionManager::removeAction(CCAction* action) {
    if (!action) return;
    Element* element = targets_.find(action->originalTarget());
    if (!element) return;
    for (unsigned i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] == action) {
            removeActionAtIndex(i, *element);
            return;
        }
    }
}

void CCActionManager::removeActionByTag(int tag, CCNode* target) {
    PF_ASSERT(tag != kCCActionTagInvalid, "Invalid tag");
    PF_ASSERT(target, "Target should be ! nil");
    Element* element = targets_.find(target);
    if (!element) return;
    for (unsigned i = 0; i < element->actions.size(); ++i) {
        CCAction* action = element->actions[i];
        if (action->tag() == tag && action->originalTarget() == target) {
            removeActionAtIndex(i, *element);
            return;
        }
    }
}

void CCActionManager::removeAllActionsFromTarget(CCNode* target) {
    if (!target) return;
    Element* element = targets_.find(target);
    if (!element) return;
    if (element->currentAction) element->currentActionSalvaged = true;
    std::vector<Ref<CCAction>> removed = std::move(element->actions);
    element->actions.clear();
    dropIfEmpty(*element);
    while (!removed.empty()) {  // released from the last to the first
        releases_.release(std::move(removed.back()));
        removed.pop_back();
    }
}

void CCActionManager::removeAllActions() {
    // Only nodes still registered are touched: releasing one's actions may unregister another.
    for (const platform::Object* target : targets_.targets()) {
        if (Element* element = targets_.find(target)) removeAllActionsFromTarget(element->target);
    }
}

CCAction* CCActionManager::getActionByTag(int tag, CCNode* target) {
    PF_ASSERT(tag != kCCActionTagInvalid, "Invalid tag");
    Element* element = targets_.find(target);
    if (!element) return nullptr;
    for (const Ref<CCAction>& action : element->actions) {
        if (action->tag() == tag) return action;
    }
    return nullptr;
}

unsigned CCActionManager::numberOfRunningActionsInTarget(CCNode* target) {
    Element* element = targets_.find(target);
    return element ? static_cast<unsigned>(element->actions.size()) : 0;
}

void CCActionManager::pauseTarget(CCNode* target) {
    if (Element* element = targets_.find(target)) element->paused = true;
}

void CCActionManager::resumeTarget(CCNode* target) {
    if (Element* element = targets_.find(target)) element->paused = false;
}

void CCActionManager::update(ccTime dt) {
    const DeferredReleases::Walk walk(releases_);
    targets_.walk(
        [&](Element& element) {
            if (element.paused) return;
            for (element.actionIndex = 0; element.actionIndex < element.actions.size();
                 ++element.actionIndex) {
                // The step may remove the action (or its node): the tick then holds it until it is over.
                CCAction* action = element.actions[element.actionIndex];
                element.currentAction = action;
                element.currentActionSalvaged = false;
                action->step(dt);
                if (!element.currentActionSalvaged && action->isDone()) {
                    // stop() may remove the action itself; removing it again below then finds nothing.
                    action->stop();
                    removeAction(action);
                }
                element.currentAction = nullptr;
            }
        },
        [](const Element& element) { return element.actions.empty(); },
        [](const Element& element) {
            // What stepping the node's first action reads: the action and the node it changes.
            if (element.actions.empty()) return;
            prefetchObject(element.actions.front().get());
            prefetchObject(element.target.get());
        });
}

}  // namespace nimbrel2d
