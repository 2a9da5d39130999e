#pragma once

#include <vector>

#include "libs/nimbrel2d/CCAction.h"
#include "libs/nimbrel2d/Support/DeferredReleases.h"
#include "libs/nimbrel2d/Support/TargetTable.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

class CCNode;

/// Runs every action: a per-frame update target of the scheduler at priority 0, stepping the actions
/// node by node (in the order the nodes got their first action), each node's in the order they were
/// added. Actions may add and remove actions, stop all of their node's, or remove their node with
/// cleanup from inside their step: an action removed during its own step is dropped without isDone()
/// or stop(); a node that loses all its actions keeps its record until its turn ends; whatever is
/// removed during the tick stays alive until the tick is over; actions and nodes added during the
/// tick run in the same tick. The tick takes no references of its own.
class CCActionManager : public platform::Object {
public:
    static CCActionManager* sharedManager();
    /// Unregisters the shared manager from the scheduler and releases it.
    static void purgeSharedManager();

    /// Starts the action on the node (the action is in the node's list when its start runs). A node
    /// first seen here gets the paused flag; a known node keeps its own.
    void addAction(CCAction* action, CCNode* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(CCNode* target);
    void removeAction(CCAction* action);
    /// Removes the node's first action with the tag.
    void removeActionByTag(int tag, CCNode* target);
    CCAction* getActionByTag(int tag, CCNode* target);
    unsigned numberOfRunningActionsInTarget(CCNode* target);

    /// Paused actions keep their state.
    void pauseTarget(CCNode* target);
    void resumeTarget(CCNode* target);
    void pauseAllActionsForTarget(CCNode* target) { pauseTarget(target); }
    void resumeAllActionsForTarget(CCNode* target) { resumeTarget(target); }

    /// The per-tick step, called by the scheduler.
    void update(ccTime dt);

protected:
    ~CCActionManager() override;

private:
    CCActionManager() = default;

    struct Element {
        platform::Ref<CCNode> target;
        std::vector<platform::Ref<CCAction>> actions;
        unsigned actionIndex = 0;
        CCAction* currentAction = nullptr;
        bool currentActionSalvaged = false;
        bool paused = false;
    };

    void removeActionAtIndex(unsigned index, Element& element);
    /// Deletes an element that lost its last action.
    void dropIfEmpty(Element& element);

    TargetTable<Element> targets_;
    DeferredReleases releases_;  // actions removed during the tick
};

}  // namespace nimbrel2d
