/*
 * Tests the instant call-back actions. CCCallFunc and its N, ND and O kinds call a method on a
 * target object. The block kinds call a stored function. Listener logs each call and its
 * arguments, in order across all actions. With that log the tests check when a call happens inside
 * a sequence, what each kind receives, how copies, reverses and a replaced method behave, that
 * missing targets or functions are skipped, how retain counts change while an action holds its
 * target and object, and what description prints.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <vector>

#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"

namespace nimbrel2d::test {
namespace {

using platform::Object;
using platform::Ref;

/// Records what it is called with.
class Listener : public Object {
public:
    void done() { calls.push_back("done"); }
    void doneWithNode(CCNode* node) {
        calls.push_back("node");
        nodes.push_back(node);
    }
    void doneWithData(CCNode* node, void* data) {
        calls.push_back("data");
        nodes.push_back(node);
        this->data.push_back(data);
    }
    // Used only as a replacement method, to tell it apart from the selector given at creation.
    void other(CCNode*, void*) { calls.push_back("other"); }
    void doneWithObject(Object* object) {
        calls.push_back("object");
        objects.push_back(object);
    }

    // One entry per call, shared by every action in a test.
    std::vector<std::string> calls;
    std::vector<CCNode*> nodes;
    std::vector<void*> data;
    std::vector<Object*> objects;
};

/// Stands in for the transition whose end a call-back usually announces.
class CCTransitionFade : public Object {
public:
    // Does nothing; only the class name and the selector's name appear in a description.
    void finish() {}
};

class CallFuncActionTest : public ActionTestBase {
protected:
    // A running node makes runAction start the action at once, so an instant action fires before
    // runAction returns.
    CallFuncActionTest() { node->onEnter(); }
    Ref<Listener> listener = platform::makeRef<Listener>();
};

// The sequence's move takes 1 s, and the two call-backs come after it.
TEST_F(CallFuncActionTest, FiresOnceInTheFrameItsSequenceCompletes) {
    CGPoint seenAt{-1, -1};
    // The ticks run as follows: tick 0 starts the move. The next 0.5 s brings it to half. The
    // following 0.5 s ends it, and the call fires in that same tick. Later ticks find nothing left
    // to run.
    node->runAction(
        CCSequence::actions(CCMoveBy::actionWithDuration(1, {10, 0}),
                            CCCallFunc::actionWithTarget(listener, callfunc_selector(Listener::done)),
                            CCCallBlock::actionWithBlock([&] { seenAt = node->position(); })));
    std::vector<size_t> callsAfterTick;
    for (ccTime dt : {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}) {
        tick(dt);
        callsAfterTick.push_back(listener->calls.size());
    }
    EXPECT_EQ((std::vector<size_t>{0, 0, 1, 1, 1}), callsAfterTick);
    // The block reads the node's position when it runs, so the full 10 shows that the move had
    // finished first.
    EXPECT_EQ((CGPoint{10, 0}), seenAt);  // the move was complete when it was called
    EXPECT_EQ(0u, node->numberOfRunningActions());
}

TEST_F(CallFuncActionTest, RunOnItsOwnItCallsBeforeRunActionReturns) {
    node->runAction(CCCallFunc::actionWithTarget(listener, callfunc_selector(Listener::done)));
    EXPECT_EQ((std::vector<std::string>{"done"}), listener->calls);
    // A later tick must not call again, because the finished action has already been removed.
    tick(0.1f);
    EXPECT_EQ(1u, listener->calls.size());
    EXPECT_EQ(0u, node->numberOfRunningActions());
}

TEST_F(CallFuncActionTest, EachKindGetsItsArgumentsAndSoDoItsCopies) {
    int payload = 0;
    Ref<Object> thing = platform::makeRef<Object>();
    CCNode* seenByBlock = nullptr;
    int blockCalls = 0;
    CCActionInstant* actions[] = {
        CCCallFuncN::actionWithTarget(listener, callfuncN_selector(Listener::doneWithNode)),
        CCCallFuncND::actionWithTarget(listener, callfuncND_selector(Listener::doneWithData), &payload),
        CCCallFuncO::actionWithTarget(listener, callfuncO_selector(Listener::doneWithObject), thing),
        CCCallBlock::actionWithBlock([&] { ++blockCalls; }),
        CCCallBlockN::actionWithBlock([&](CCNode* n) { seenByBlock = n; }),
    };
    // Each action runs three times, as itself, as a copy and as a reverse, so every kind is
    // expected three times.
    for (CCActionInstant* action : actions) {
        node->runAction(action);
        auto copy = Ref<CCActionInstant>::adopt(action->copy());
        EXPECT_EQ(action->className(), copy->className());
        node->runAction(copy);
        node->runAction(action->reverse());  // a copy as well
    }
    // The node the action runs on, not the call-back target.
    EXPECT_EQ((std::vector<std::string>{"node", "node", "node", "data", "data", "data", "object", "object",
                                        "object"}),
              listener->calls);
    // Six node arguments: three from the N kind and three from the ND kind.
    EXPECT_EQ(std::vector<CCNode*>(6, node), listener->nodes);
    EXPECT_EQ(std::vector<void*>(3, &payload), listener->data);
    EXPECT_EQ(std::vector<Object*>(3, thing.get()), listener->objects);
    // The block is run three times, so the copy and the reverse keep the same function.
    EXPECT_EQ(3, blockCalls);
    EXPECT_EQ(node, seenByBlock);
}

TEST_F(CallFuncActionTest, TheCallbackMethodCanBeReplacedButCopiesCallTheSelector) {
    CCCallFuncND* action =
        CCCallFuncND::actionWithTarget(listener, callfuncND_selector(Listener::doneWithData), nullptr);
    EXPECT_EQ(callfuncND_selector(Listener::doneWithData), action->callbackMethod());
    // Only this action uses the new method. Its copy is built from the selector given at creation,
    // which gives the order "other", then "data".
    action->setCallbackMethod(callfuncND_selector(Listener::other));
    node->runAction(action);
    node->runAction(Ref<CCCallFuncND>::adopt(action->copy()));
    EXPECT_EQ((std::vector<std::string>{"other", "data"}), listener->calls);
}

TEST_F(CallFuncActionTest, NothingToCallIsNotCalled) {
    // Each action has a null target, a null selector or a null block. It must run, do nothing and
    // still be removed.
    for (CCActionInstant* action : std::initializer_list<CCActionInstant*>{
             CCCallFunc::actionWithTarget(nullptr, callfunc_selector(Listener::done)),
             CCCallFuncN::actionWithTarget(nullptr, callfuncN_selector(Listener::doneWithNode)),
             CCCallFuncND::actionWithTarget(nullptr, callfuncND_selector(Listener::doneWithData), nullptr),
             CCCallFuncO::actionWithTarget(nullptr, callfuncO_selector(Listener::doneWithObject), nullptr),
             CCCallFunc::actionWithTarget(listener, nullptr), CCCallBlock::actionWithBlock(nullptr),
             CCCallBlockN::actionWithBlock(nullptr)}) {
        node->runAction(action);
    }
    tick(0.1f);
    EXPECT_TRUE(listener->calls.empty());
    EXPECT_EQ(0u, node->numberOfRunningActions());
}

TEST_F(CallFuncActionTest, TargetsAndObjectsAreHeldForTheLifeOfTheAction) {
    Ref<Object> thing = platform::makeRef<Object>();
    // The baseline already counts the fixture's reference and any others held before the action is
    // made.
    const unsigned listenerCount = listener->retainCount();
    {
        platform::AutoreleasePool pool;
        // The action is autoreleased into the local pool. It holds one reference to the listener
        // and one to the object, which is why thing goes from 1 to 2.
        CCCallFuncO* action =
            CCCallFuncO::actionWithTarget(listener, callfuncO_selector(Listener::doneWithObject), thing);
        EXPECT_EQ(listenerCount + 1, listener->retainCount());
        EXPECT_EQ(2u, thing->retainCount());
        // The copy takes its own references, so each count rises by one more.
        auto copy = Ref<CCCallFuncO>::adopt(action->copy());
        EXPECT_EQ(3u, thing->retainCount());
        EXPECT_EQ(listenerCount + 2, listener->retainCount());
        // A sequence that calls back keeps the target alive until the sequence goes.
        node->runAction(CCSequence::actions(CCMoveBy::actionWithDuration(1, {1, 1}), copy.get()));
    }
    // Draining the pool freed the original action, so only the copy's references remain above the
    // baseline.
    EXPECT_EQ(2u, thing->retainCount());
    EXPECT_EQ(listenerCount + 1, listener->retainCount());
    tick(0);
    // Tick 0 starts the sequence and tick 1 ends the move, which fires the call. The finished
    // sequence is then released, freeing the copy, so both counts fall back to their baseline.
    tick(1);
    EXPECT_EQ((std::vector<std::string>{"object"}), listener->calls);
    EXPECT_EQ(1u, thing->retainCount());
    EXPECT_EQ(listenerCount, listener->retainCount());
}

TEST_F(CallFuncActionTest, Description) {
    Ref<CCTransitionFade> fade = platform::makeRef<CCTransitionFade>();
    // The last argument is the name description prints for the selector.
    CCCallFunc* action =
        CCCallFunc::actionWithTarget(fade, callfunc_selector(CCTransitionFade::finish), "finish");
    action->setTag(5);
    // The address is not known in advance, so the regex accepts any eight hex digits there.
    EXPECT_TRUE(
        std::regex_match(action->description(),
                         std::regex("<CCCallFunc = [0-9A-F]{8} \\| Tag = 5 \\| target = CCTransitionFade \\| "
                                    "selector = finish>")))
        << action->description();
    CCCallFunc* anonymous = CCCallFunc::actionWithTarget(nullptr, nullptr);
    // The defaults are tag −1, "(null)" for no target and "(unnamed)" for a selector given no
    // name. The address is cut to 32 bits and printed as eight hex digits.
    EXPECT_EQ(platform::format("<CCCallFunc = %08X | Tag = -1 | target = (null) | selector = (unnamed)>",
                               static_cast<unsigned>(reinterpret_cast<uintptr_t>(anonymous))),
              anonymous->description());
}

}  // namespace
}  // namespace nimbrel2d::test
