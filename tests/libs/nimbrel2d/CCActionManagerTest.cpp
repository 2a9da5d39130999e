/*
 * Tests how the shared action manager runs actions on nodes. runAction starts an action at once,
 * while tick advances it only when its node is running between onEnter and onExit. Most tests
 * change the manager's lists in the middle of a tick: an action removes itself, its node's other
 * actions or its node, or adds actions or purges the manager. They check which updates still
 * happen and when objects are freed. take returns the log and empties it. Recorder::alive counts
 * the recorders that have not been freed yet, so a change in it shows when the manager has let an
 * action go.
 */
#include <gtest/gtest.h>

#include "libs/nimbrel2d/CCActionManager.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

class ActionManagerTest : public ActionTestBase {};

TEST_F(ActionManagerTest, ActionsStartAtOnceAndAdvanceWhileTheNodeRuns) {
    node->runAction(rec("r", 1));
    // The action starts as soon as it is added, even though the node has not entered yet.
    EXPECT_EQ((Log{"r start"}), take());
    EXPECT_EQ(1u, node->numberOfRunningActions());
    tick(0.5f);
    EXPECT_TRUE(log.empty());

    node->onEnter();
    tick(0.5f);
    tick(0.5f);
    tick(0.5f);
    // The first tick after onEnter reports 0. The next two bring elapsed time to 0.5 and 1.0,
    // which finishes, stops and removes r.
    EXPECT_EQ((Log{"r 0", "r 0.5", "r 1", "r stop"}), take());
    EXPECT_EQ(0u, node->numberOfRunningActions());

    Recorder* again = rec("again", 1);
    node->runAction(again);
    EXPECT_ASSERTION(node->runAction(again), "runAction: Action already running");
    EXPECT_ASSERTION(node->runAction(nullptr), "Argument must be non-nil");

    // Paused with the node, then going on from where it was.
    tick(0.25f);
    node->onExit();
    tick(10);
    node->onEnter();
    tick(0.25f);
    // The tick of 10 s while the node is off is not counted: progress resumes from 0 to 0.25, not
    // to 1.
    EXPECT_EQ((Log{"again start", "again 0", "again 0.25"}), take());
    node->onExit();
}

TEST_F(ActionManagerTest, TagsStopOnlyTheFirstAndRemovedActionsGetNoStop) {
    node->onEnter();
    Recorder* first = rec("first", 1);
    Recorder* second = rec("second", 1);
    first->setTag(3);
    second->setTag(3);
    node->runAction(first);
    node->runAction(second);
    EXPECT_EQ(first, node->getActionByTag(3));
    EXPECT_EQ(nullptr, node->getActionByTag(4));
    // Only the first action with tag 3 is removed; removal by tag or by pointer logs no stop.
    node->stopActionByTag(3);
    EXPECT_EQ(second, node->getActionByTag(3));
    node->stopAction(second);
    EXPECT_EQ(0u, node->numberOfRunningActions());
    EXPECT_EQ((Log{"first start", "second start"}), log);
    EXPECT_ASSERTION(node->getActionByTag(kCCActionTagInvalid), "Invalid tag");
    EXPECT_ASSERTION(node->stopActionByTag(kCCActionTagInvalid), "Invalid tag");

    CCActionManager* manager = CCActionManager::sharedManager();
    // Null targets and actions are ignored by these calls, while removing by tag and adding an
    // action assert on a null argument.
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->pauseTarget(nullptr);
    EXPECT_EQ(0u, manager->numberOfRunningActionsInTarget(nullptr));
    EXPECT_ASSERTION(manager->removeActionByTag(1, nullptr), "Target should be ! nil");
    EXPECT_ASSERTION(manager->addAction(rec("x", 1), nullptr, false), "Argument target must be non-nil");
    EXPECT_ASSERTION(manager->addAction(nullptr, node, false), "Argument action must be non-nil");
    node->onExit();
}

TEST_F(ActionManagerTest, AnActionIsListedBeforeItStarts) {
    // An action that stops its node's actions as it starts takes itself along.
    node->onEnter();
    Recorder* wiper = rec("wiper", 1);
    wiper->onStart = [this](Recorder*) { node->stopAllActions(); };
    node->runAction(rec("older", 1));
    node->runAction(wiper);
    // The wiper is already in the list when its start runs, so stopping all actions removes the
    // wiper too, and the count is 0 before any tick.
    EXPECT_EQ(0u, node->numberOfRunningActions());
    tick(0.1f);
    EXPECT_EQ((Log{"older start", "wiper start"}), take());
    node->onExit();
}

TEST_F(ActionManagerTest, AnActionRemovingItselfDuringItsStep) {
    node->onEnter();
    int before = 0;
    {
        platform::AutoreleasePool pool;
        Recorder* self = rec("self", 1);
        self->onUpdate = [this](Recorder* r) { node->stopAction(r); };
        node->runAction(self);
        node->runAction(rec("next", 1));
        // Once the pool is gone, the manager holds the last reference to each recorder, so a
        // removal frees it at a point the alive count can show.
        before = Recorder::alive;
    }
    tick(0.1f);
    // Not asked whether done, not stopped, freed after its step; the next action still ran.
    EXPECT_EQ((Log{"self start", "next start", "self 0", "next 0"}), take());
    EXPECT_EQ(before - 1, Recorder::alive);
    EXPECT_EQ(1u, node->numberOfRunningActions());
    node->onExit();
}

// The "after" action started when it was added, and take discarded that log line. Its first update
// was due after the wiper's, but the wiper removed it first, so it never steps.
TEST_F(ActionManagerTest, AnActionStoppingAllOfItsNodesActions) {
    node->onEnter();
    Recorder* wiper = rec("wiper", 1);
    wiper->onUpdate = [this](Recorder*) { node->stopAllActions(); };
    node->runAction(rec("before", 1));
    node->runAction(wiper);
    node->runAction(rec("after", 1));
    take();
    tick(0.1f);
    EXPECT_EQ((Log{"before 0", "wiper 0"}), take());
    EXPECT_EQ(0u, node->numberOfRunningActions());
    // The emptied element is dropped after its turn; the node runs new actions normally.
    node->runAction(rec("fresh", 1));
    tick(0.1f);
    EXPECT_EQ((Log{"fresh start", "fresh 0"}), take());
    node->onExit();
}

TEST_F(ActionManagerTest, AnActionRemovingItsNodeWithCleanup) {
    CCNode* parent = CCNode::node();
    parent->onEnter();
    int before = 0;
    {
        platform::AutoreleasePool pool;
        auto child = Ref<CCNode>::adopt(new CCNode);
        ASSERT_TRUE(child->init());
        parent->addChild(child);
        Recorder* remover = rec("remover", 1);
        remover->onUpdate = [](Recorder* r) { r->target()->removeFromParentAndCleanup(true); };
        child->runAction(remover);
        child->runAction(rec("sibling", 1));
        before = Recorder::alive;
    }
    tick(0.1f);
    EXPECT_EQ((Log{"remover start", "sibling start", "remover 0"}), take());
    // Both of the child's recorders are freed when the child is cleaned up. The sibling, due after
    // the remover, never steps.
    EXPECT_EQ(before - 2, Recorder::alive);
    EXPECT_EQ(0u, parent->children()->count());
    tick(0.1f);
    EXPECT_TRUE(log.empty());
    parent->onExit();
}

TEST_F(ActionManagerTest, AnActionWhoseStopRemovesItselfIsFreed) {
    node->onEnter();
    int before = 0;
    {
        platform::AutoreleasePool pool;
        // With zero duration, the first tick reports 0 and the second finishes the action, which
        // runs onStop.
        Recorder* r = rec("r", 0);
        r->onStop = [this](Recorder* self) {
            // Still in the list while it stops.
            EXPECT_EQ(1u, node->numberOfRunningActions());
            node->stopAction(self);
        };
        node->runAction(r);
        before = Recorder::alive;
    }
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ((Log{"r start", "r 0", "r 1", "r stop"}), take());
    EXPECT_EQ(0u, node->numberOfRunningActions());
    EXPECT_EQ(before - 1, Recorder::alive);
    node->onExit();
}

TEST_F(ActionManagerTest, WhatAStepRemovesLivesUntilTheTickIsOver) {
    // The remover, on the running node, takes away the actions of another node that only the
    // manager holds (and, with them, that node); a witness stepping later sees them still alive.
    for (bool earlier : {true, false}) {
        // With earlier true, the victim is on the other node's list before the remover runs, and
        // it steps first. With earlier false it is added after the remover and gets no step.
        SCOPED_TRACE(earlier ? "removed before its turn" : "removed after its turn");
        node->onEnter();
        int aliveInWitness = 0;
        int aliveBefore = 0;
        CCNode* other = nullptr;
        Recorder* witness = nullptr;
        {
            platform::AutoreleasePool pool;
            other = CCNode::node();
            other->onEnter();
            Recorder* remover = rec("remover", 1);
            remover->onUpdate = [&, other](Recorder*) {
                CCActionManager::sharedManager()->removeAllActionsFromTarget(other);
            };
            witness = rec("witness", 1);
            witness->onUpdate = [&](Recorder*) { aliveInWitness = Recorder::alive; };
            if (earlier) other->runAction(rec("victim", 1));
            node->runAction(remover);
            if (!earlier) other->runAction(rec("victim", 1));
            node->runAction(witness);
            aliveBefore = Recorder::alive;
        }  // the pool lets go of the other node: the manager holds the last reference
        take();
        tick(0.1f);
        // In both orders the victim is still alive while the witness steps and is freed only after
        // the tick, so the alive count falls by one in all.
        EXPECT_EQ(aliveBefore, aliveInWitness);
        EXPECT_EQ(aliveBefore - 1, Recorder::alive);
        EXPECT_EQ(earlier ? (Log{"victim 0", "remover 0", "witness 0"}) : (Log{"remover 0", "witness 0"}),
                  take());
        node->stopAllActions();
        node->onExit();
    }
}

TEST_F(ActionManagerTest, ActionsAddedDuringTheTickRunInIt) {
    node->onEnter();
    CCNode* other = CCNode::node();
    other->onEnter();
    Recorder* spawner = rec("spawner", 1);
    spawner->onUpdate = [&](Recorder* r) {
        // Clearing onUpdate makes the spawner add actions only on its first update.
        r->onUpdate = nullptr;
        node->runAction(rec("same node", 1));
        other->runAction(rec("new node", 1));
    };
    node->runAction(spawner);
    take();
    tick(0.1f);
    // Actions added mid-tick start at once and get their first update in the same tick, on the
    // node already listed and on a node new to the manager.
    EXPECT_EQ((Log{"spawner 0", "same node start", "new node start", "same node 0", "new node 0"}), take());
    node->onExit();
    other->onExit();
}

TEST_F(ActionManagerTest, APurgeDuringAStepHandsOutAFreshManagerAtOnce) {
    node->onEnter();
    CCActionManager* purged = CCActionManager::sharedManager();
    CCActionManager* fresh = nullptr;
    Recorder* purger = rec("purger", 1);
    purger->onUpdate = [&](Recorder* r) {
        r->onUpdate = nullptr;
        CCActionManager::purgeSharedManager();
        fresh = CCActionManager::sharedManager();
        node->runAction(rec("later", 1));
    };
    node->runAction(purger);
    take();
    tick(0.1f);
    EXPECT_NE(purged, fresh);
    EXPECT_EQ(fresh, CCActionManager::sharedManager());
    // The action run after the purge belongs to the fresh manager and goes on there.
    tick(0.1f);
    EXPECT_EQ(1u, node->numberOfRunningActions());
    // The purger went with the purged manager and got no further update. Only "later" remains on
    // the fresh manager.
    EXPECT_EQ((Log{"purger 0", "later start", "later 0"}), take());
    node->onExit();
}

TEST_F(ActionManagerTest, ManagerRunsAmongPriorityZeroUpdatesAndPurges) {
    node->onEnter();
    node->runAction(rec("r", 1));
    // Purging releases the manager's reference to the node, so the next tick does not update r.
    EXPECT_EQ(2u, node->retainCount());  // the pool and the manager
    CCActionManager::purgeSharedManager();
    EXPECT_EQ(1u, node->retainCount());
    tick(0.1f);
    EXPECT_EQ((Log{"r start"}), log);
    node->onExit();
}

}  // namespace
}  // namespace nimbrel2d::test
