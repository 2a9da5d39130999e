// The touch dispatcher with real touches from a window's contacts and delegates that log what they get.
#include <gtest/gtest.h>

#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/libs/nimbrel2d/TouchScript.h"
#include "tests/support/Expect.h"
#include "tests/support/Touches.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

// Handlers are asked in ascending priority, so this negative value puts the menu ahead of
// delegates at 0.
constexpr int kMenuPriority = -128;

/// Runs f in a pool of its own, so that what it autoreleases is gone when it returns.
template <class F>
void drained(F f) {
    // The pool is declared before f runs, so its destructor drains f's autoreleased objects once f
    // returns. That keeps them out of the retain counts the tests compare.
    platform::AutoreleasePool pool;
    f();
}

// Claim predicates for targeted recorders: one takes every touch it is asked about, the other
// declines every one.
bool always(Touch*) { return true; }
bool never(Touch*) { return false; }

class TouchDispatcherTest : public testing::Test {
protected:
    // The dispatcher is a shared singleton, so it is reset before and after each test to stop
    // delegates carrying over between tests.
    void SetUp() override { resetDispatcher(); }
    void TearDown() override { resetDispatcher(); }

    // By default the recorder implements moved, ended and cancelled. The registration test shows
    // that the handler also enables began in every case.
    Ref<TargetedRecorder> targeted(const std::string& name, std::function<bool(Touch*)> claims,
                                   int methods = kCCTouchMovedBit | kCCTouchEndedBit | kCCTouchCancelledBit) {
        return TargetedRecorder::make(script, name, std::move(claims), methods);
    }
    Ref<StandardRecorder> standard(const std::string& name) { return StandardRecorder::make(script, name); }
    // The log is handed back and left empty, so each expectation sees only the events since the
    // previous take.
    Log takeLog() { return std::exchange(script.log, {}); }

    // This is the same singleton object in every test.
    CCTouchDispatcher* dispatcher = CCTouchDispatcher::sharedDispatcher();
    TouchScript script;
};

/// A menu-like handler: claims touches that begin in its item (x < 100).
bool onItem(Touch* touch) { return touch->locationInView(nullptr).x < 100; }

TEST_F(TouchDispatcherTest, ASwallowingMenuKeepsItsTouchesFromTheLayerBelow) {
    auto menu = targeted("menu", onItem);
    auto layer = standard("layer");
    dispatcher->addStandardDelegate(layer, 0);
    dispatcher->addTargetedDelegate(menu, kMenuPriority, true);

    // x 50 is on the item, so the menu claims and swallows touch 1. The layer hears none of its
    // phases, even after the touch moves off the item.
    script.down(1, {50, 50});
    script.move(1, {300, 50});  // leaving the item does not give the touch up
    script.up(1, {300, 50});
    EXPECT_EQ((Log{"menu began t1", "menu moved t1", "menu ended t1"}), takeLog());

    script.down(2, {200, 50});
    // At began, x 200 is off the item. The menu declines, so the touch is the layer's from then
    // on, even once it moves onto the item.
    script.move(2, {50, 50});  // the menu declined this touch: it never hears of it again
    script.up(2, {50, 50});
    EXPECT_EQ((Log{"menu began t2", "layer began t2", "layer moved t2", "layer ended t2"}), takeLog());
}

TEST_F(TouchDispatcherTest, ATouchThatBeganBeforeTheHandlersReachesOnlyTheStandardOnes) {
    // Registered while a finger is already down: no targeted handler ever claimed that touch.
    auto menu = targeted("menu", always);
    auto layer = standard("layer");
    dispatcher->addTargetedDelegate(menu, kMenuPriority, true);
    dispatcher->addStandardDelegate(layer, 0);
    const TouchSet moving = testsupport::touchesAt({{10, 10}, {20, 20}}, platform::TouchPhase::Moved);
    dispatcher->touchesMoved(moving, nullptr);
    dispatcher->touchesEnded(moving, nullptr);
    EXPECT_EQ((Log{"layer moved ? ?", "layer ended ? ?"}), takeLog());
}

TEST_F(TouchDispatcherTest, SwallowedTouchesAreTakenOutOfTheSetTheStandardHandlersGet) {
    auto menu = targeted("menu", onItem);
    auto layer = standard("layer");
    dispatcher->addStandardDelegate(layer, 0);
    dispatcher->addTargetedDelegate(menu, kMenuPriority, true);
    script.down(1, {50, 50});
    script.down(2, {200, 50});
    takeLog();

    // One set holds both touches. The menu's claimed t1 is removed from it, so the layer gets a
    // new set holding only t2.
    script.cancelAll();  // one event with both touches
    EXPECT_EQ((Log{"menu cancelled t1", "layer cancelled t2"}), takeLog());
    EXPECT_FALSE(layer->receivedTheWindowsSet);
}

TEST_F(TouchDispatcherTest, WithOnlyStandardHandlersTheWindowsOwnSetIsHandedOn) {
    auto layer = standard("layer");
    dispatcher->addStandardDelegate(layer, 0);
    // With no targeted handlers, nothing needs removing, and the window's set itself is passed on.
    script.down(1, {50, 50});
    EXPECT_TRUE(layer->receivedTheWindowsSet);
}

TEST_F(TouchDispatcherTest, AmongEqualPrioritiesTheLatestRegistrationIsAskedFirst) {
    // All four targeted handlers decline, so every standard handler is asked too.
    auto a = targeted("a", never), b = targeted("b", never), c = targeted("c", never),
         d = targeted("d", never);
    dispatcher->addTargetedDelegate(a, 0, true);
    dispatcher->addTargetedDelegate(b, 0, true);
    dispatcher->addTargetedDelegate(c, -1, true);
    dispatcher->addTargetedDelegate(d, 1, true);
    auto x = standard("x"), y = standard("y"), z = standard("z");
    dispatcher->addStandardDelegate(x, 5);
    dispatcher->addStandardDelegate(y, 5);
    dispatcher->addStandardDelegate(z, 4);

    script.down(1, {10, 10});
    // Targeted handlers are asked first in ascending priority: c at −1, then b before a at 0, then
    // d at 1. Then the standard ones: z at 4, then y before x at 5.
    EXPECT_EQ((Log{"c began t1", "b began t1", "a began t1", "d began t1", "z began t1", "y began t1",
                   "x began t1"}),
              takeLog());
}

TEST_F(TouchDispatcherTest, AClaimerThatDoesNotSwallowPassesTheTouchOn) {
    auto watcher = targeted("watcher", always);
    auto other = targeted("other", never);
    auto layer = standard("layer");
    // The watcher claims every touch without swallowing, so the handlers after it are still asked
    // at began.
    dispatcher->addTargetedDelegate(watcher, -10, false);
    dispatcher->addTargetedDelegate(other, 0, true);
    dispatcher->addStandardDelegate(layer, 0);

    script.down(1, {10, 10});
    script.move(1, {20, 20});
    script.up(1, {20, 20});
    // Only the claimer hears of the later phases; the standard handler hears of all.
    EXPECT_EQ((Log{"watcher began t1", "other began t1", "layer began t1", "watcher moved t1",
                   "layer moved t1", "watcher ended t1", "layer ended t1"}),
              takeLog());
}

TEST_F(TouchDispatcherTest, AClaimIsKeptThroughAPhaseTheClaimerHasNoMethodFor) {
    // Only ended is requested, but began is enabled anyway, so the menu can still claim.
    auto menu = targeted("menu", always, kCCTouchEndedBit);
    auto layer = standard("layer");
    dispatcher->addTargetedDelegate(menu, kMenuPriority, true);
    dispatcher->addStandardDelegate(layer, 0);

    script.down(1, {10, 10});
    script.move(1, {20, 20});  // no moved method, but the touch stays claimed and swallowed
    script.up(1, {20, 20});
    EXPECT_EQ((Log{"menu began t1", "menu ended t1"}), takeLog());
}

TEST_F(TouchDispatcherTest, AClaimEndsWithItsTouch) {
    auto menu = targeted("menu", onItem);
    dispatcher->addTargetedDelegate(menu, kMenuPriority, true);
    Ref<Touch> claimed = script.down(1, {50, 50});
    Ref<Touch> declined = script.down(2, {500, 50});
    // A claim holds one reference to its touch, so the claimed touch counts one more than the
    // declined one until it ends.
    EXPECT_EQ(declined->retainCount() + 1, claimed->retainCount());
    script.up(1, {50, 50});
    script.up(2, {500, 50});
    EXPECT_EQ(declined->retainCount(), claimed->retainCount());
}

// ---- changes made during a dispatch ----

TEST_F(TouchDispatcherTest, ADelegateAddedDuringADispatchIsFirstAskedOnTheNextEvent) {
    auto first = targeted("first", never);
    auto late = targeted("late", never);
    auto lateLayer = standard("late layer");
    first->onBegan = [&](Touch*) {
        // Additions made during a dispatch take effect afterwards: late at −5 and the late layer
        // first hear of touch 2. Clearing onBegan stops them being added twice.
        dispatcher->addTargetedDelegate(late, -5, true);
        dispatcher->addStandardDelegate(lateLayer, 0);
        first->onBegan = nullptr;
    };
    dispatcher->addTargetedDelegate(first, 0, false);

    script.down(1, {10, 10});
    EXPECT_EQ((Log{"first began t1"}), takeLog());
    script.down(2, {10, 10});
    EXPECT_EQ((Log{"late began t2", "first began t2", "late layer began t2"}), takeLog());
}

TEST_F(TouchDispatcherTest, ADelegateRemovedDuringADispatchHearsTheRestOfIt) {
    auto menu = targeted("menu", always);
    auto layer = standard("layer");
    menu->onBegan = [&](Touch*) { dispatcher->removeDelegate(layer); };
    // Registering inside a drained pool keeps autoreleased references out of the count taken next.
    drained([&] {
        dispatcher->addTargetedDelegate(menu, kMenuPriority, false);
        dispatcher->addStandardDelegate(layer, 0);
    });
    const unsigned registered = layer->retainCount();

    script.down(1, {10, 10});
    script.move(1, {20, 20});
    // The removal waits for the dispatch to end. The layer still hears began for t1, but not the
    // following move, and one reference goes with its handler.
    EXPECT_EQ((Log{"menu began t1", "layer began t1", "menu moved t1"}), takeLog());
    EXPECT_EQ(registered - 1, layer->retainCount());  // its handler is gone
}

TEST_F(TouchDispatcherTest, ADelegateAddedThenRemovedInOneDispatchEndsUnregistered) {
    auto button = targeted("button", never);
    auto popup = standard("popup");
    const unsigned unregistered = popup->retainCount();
    button->onBegan = [&](Touch*) {
        // Added and removed in one dispatch, the popup is never asked. Once the pool drains, its
        // count is back to where it was before.
        dispatcher->addStandardDelegate(popup, 0);
        dispatcher->removeDelegate(popup);
    };
    dispatcher->addTargetedDelegate(button, 0, false);

    drained([&] { script.down(1, {10, 10}); });
    button->onBegan = nullptr;
    script.down(2, {10, 10});
    EXPECT_EQ((Log{"button began t1", "button began t2"}), takeLog());
    EXPECT_EQ(unregistered, popup->retainCount());
}

TEST_F(TouchDispatcherTest, ADelegateRemovedThenAddedInOneDispatchStaysRegisteredOnce) {
    auto layer = standard("layer");
    layer->onBegan = [&] {
        // Removed and added again within one dispatch, the layer stays registered once, so it
        // hears t2 once.
        dispatcher->removeDelegate(layer);
        dispatcher->addStandardDelegate(layer, 0);
    };
    dispatcher->addStandardDelegate(layer, 0);

    script.down(1, {10, 10});
    layer->onBegan = nullptr;
    script.down(2, {10, 10});
    EXPECT_EQ((Log{"layer began t1", "layer began t2"}), takeLog());
}

TEST_F(TouchDispatcherTest, ARemovalOfEverythingDuringADispatchComesLastAndTakesTheAdditionsToo) {
    auto menu = targeted("menu", always);
    auto layer = standard("layer");
    auto added = standard("added");
    menu->onBegan = [&](Touch*) {
        // The removal of everything is carried out after the queued addition, so the added
        // delegate goes too. The layer still hears t1's began because removals wait for the
        // dispatch to end.
        dispatcher->removeAllDelegates();
        dispatcher->addStandardDelegate(added, 0);
    };
    dispatcher->addTargetedDelegate(menu, 0, false);
    dispatcher->addStandardDelegate(layer, 0);

    script.down(1, {10, 10});
    EXPECT_EQ((Log{"menu began t1", "layer began t1"}), takeLog());
    script.move(1, {20, 20});
    script.down(2, {10, 10});
    EXPECT_EQ(Log{}, takeLog());
}

// ---- switching dispatch off ----

TEST_F(TouchDispatcherTest, WhileDispatchIsOffTouchesAreDroppedButClaimsStay) {
    auto menu = targeted("menu", onItem);
    auto layer = standard("layer");
    dispatcher->addTargetedDelegate(menu, kMenuPriority, true);
    dispatcher->addStandardDelegate(layer, 0);
    script.down(1, {50, 50});
    takeLog();

    // While dispatch is off, the events are dropped. Touch 2 begins unseen, so the menu is never
    // asked to claim it.
    dispatcher->setDispatchEvents(false);
    script.move(1, {60, 60});
    script.down(2, {200, 50});
    EXPECT_EQ(Log{}, takeLog());

    dispatcher->setDispatchEvents(true);
    // t1 kept its claim, so its end reaches the menu. t2's move goes to the layer even though its
    // began was dropped.
    script.up(1, {60, 60});
    script.move(2, {210, 50});
    EXPECT_EQ((Log{"menu ended t1", "layer moved t2"}), takeLog());
}

TEST_F(TouchDispatcherTest, AClaimedTouchThatEndsWhileDispatchIsOffIsLetGo) {
    auto menu = targeted("menu", onItem);
    dispatcher->addTargetedDelegate(menu, kMenuPriority, true);
    Ref<Touch> claimed = script.down(1, {50, 50});
    Ref<Touch> declined = script.down(2, {500, 50});
    Ref<Touch> cancelledLater = script.down(3, {60, 50});
    takeLog();

    // While dispatch is off, claimed touches that end or are cancelled are still let go: t1
    // through up, t3 through cancelAll.
    dispatcher->setDispatchEvents(false);
    script.up(1, {50, 50});
    script.up(2, {500, 50});
    script.cancelAll();
    dispatcher->setDispatchEvents(true);
    // No handler holds either claimed touch any more than the one nobody claimed.
    EXPECT_EQ(declined->retainCount(), claimed->retainCount());
    EXPECT_EQ(declined->retainCount(), cancelledLater->retainCount());
    EXPECT_EQ(Log{}, takeLog());
}

// ---- registration ----

TEST_F(TouchDispatcherTest, AHandlerKeepsItsDelegateAliveUntilRemoved) {
    auto both = standard("both");
    auto menu = targeted("menu", always);
    // Taken before registration. A handler adds exactly one reference to its delegate, and
    // removing the handler gives it back.
    const unsigned alone = menu->retainCount();
    drained([&] {
        dispatcher->addTargetedDelegate(menu, 0, true);
        dispatcher->addStandardDelegate(both, 0);
    });
    EXPECT_EQ(alone + 1, menu->retainCount());

    // Removing null, or a delegate that was never added, changes nothing.
    dispatcher->removeDelegate(nullptr);
    dispatcher->removeDelegate(standard("stranger"));
    dispatcher->removeDelegate(menu);
    EXPECT_EQ(alone, menu->retainCount());
    dispatcher->removeDelegate(both);
    script.down(1, {10, 10});
    EXPECT_EQ(Log{}, takeLog());
}

TEST_F(TouchDispatcherTest, HandlersLearnTheirDelegatesMethodsAtRegistration) {
    auto menu = targeted("menu", always, kCCTouchEndedBit);
    Ref<CCTargetedTouchHandler> t = CCTargetedTouchHandler::handlerWithDelegate(menu, -3, true);
    EXPECT_EQ(menu.get(), t->delegate());
    EXPECT_EQ(-3, t->priority());
    EXPECT_TRUE(t->swallowsTouches());
    // Only ended was requested, yet began is enabled as well, so the handler can claim a touch.
    EXPECT_EQ(kCCTouchBeganBit | kCCTouchEndedBit, t->enabledSelectors());
    EXPECT_TRUE(t->claimedTouches().empty());

    auto layer = standard("layer");
    Ref<CCStandardTouchHandler> s = CCStandardTouchHandler::handlerWithDelegate(layer, 2);
    // For the standard recorder, the handler reports every touch-method bit.
    EXPECT_EQ(kCCTouchAllBits, s->enabledSelectors());
}

TEST_F(TouchDispatcherTest, MisuseFailsItsAssertions) {
    auto menu = targeted("menu", always);
    EXPECT_ASSERTION(dispatcher->addTargetedDelegate(nullptr, 0, true), "Touch delegate may not be nil");
    EXPECT_ASSERTION(dispatcher->addStandardDelegate(nullptr, 0), "Touch delegate may not be nil");
    dispatcher->addTargetedDelegate(menu, 0, true);
    // A delegate can be registered only once, even with another priority or swallow setting.
    EXPECT_ASSERTION(dispatcher->addTargetedDelegate(menu, 5, false),
                     "Delegate already added to touch dispatcher.");
    EXPECT_ASSERTION(dispatcher->setPriority(1, menu),
                     "Set priority no implemented yet. Don't forget to report this bug!");
    // A second instance asserts in init, and the shared dispatcher stays the same object
    // afterwards.
    auto* second = new CCTouchDispatcher;
    EXPECT_ASSERTION(second->init(), "Attempted to allocate a second instance of a singleton.");
    second->release();
    EXPECT_EQ(dispatcher, CCTouchDispatcher::sharedDispatcher());
}

}  // namespace
}  // namespace nimbrel2d::test
