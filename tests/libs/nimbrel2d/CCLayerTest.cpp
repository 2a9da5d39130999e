// Layers as touch and accelerometer receivers: registration follows the stage, with real touches
// through the shared dispatcher.
#include <gtest/gtest.h>

#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/libs/nimbrel2d/TouchScript.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Acceleration;
using platform::Accelerometer;
using platform::Ref;

/// A standard layer that logs the began and ended touches it gets, its readings and its end.
class LoggingLayer : public CCLayer {
public:
    // The factory is disabled because each layer needs a script and a name. make is the only way
    // to build one.
    PF_NO_FACTORY(LoggingLayer, node);
    static LoggingLayer* make(TouchScript& script, std::string name) {
        auto* layer = new LoggingLayer(script, std::move(name));
        // The layer is autoreleased only if init succeeds.
        return autoreleaseIfInitialised(layer, layer->init());
    }
    void ccTouchesBegan(const TouchSet& touches, Event*) override {
        script_.log.push_back(name_ + " began " + script_.namesOf(touches));
        if (onBegan) onBegan();
    }
    void ccTouchesEnded(const TouchSet& touches, Event*) override {
        script_.log.push_back(name_ + " ended " + script_.namesOf(touches));
    }
    // Declares only began and ended, so the dispatcher sends this layer those two phases.
    int implementedTouchesMethods() const override { return kCCTouchBeganBit | kCCTouchEndedBit; }
    void accelerometerDidAccelerate(Accelerometer*, const Acceleration& a) override {
        script_.log.push_back(name_ + " accelerated " + std::to_string(int(a.x)));
    }
    std::function<void()> onBegan;

protected:
    LoggingLayer(TouchScript& script, std::string name) : script_(script), name_(std::move(name)) {}
    // The destructor logs, so tests can see when the last reference to a layer goes.
    ~LoggingLayer() override { script_.log.push_back(name_ + " destroyed"); }
    TouchScript& script_;
    std::string name_;
};

/// A layer that registers as a targeted, non-swallowing delegate and declines every touch.
class TargetedLayer : public LoggingLayer {
public:
    static TargetedLayer* make(TouchScript& script, std::string name) {
        auto* layer = new TargetedLayer(script, std::move(name));
        // The early return happens before touch is enabled, so a layer that fails init is never
        // registered.
        if (!layer->init()) return nullptr;
        layer->setIsTouchEnabled(true);
        return autoreleased(layer);
    }
    void registerWithTouchDispatcher() override {
        // Priority 0 and no swallowing: a touch passes on to the next delegate whatever this one
        // answers.
        CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, 0, false);
    }
    bool ccTouchBegan(Touch* touch, Event*) override {
        script_.log.push_back(name_ + " began " + script_.nameOf(touch));
        // Declining each touch means every targeted layer gets asked, which makes the order in
        // which they are asked visible.
        return false;
    }

private:
    using LoggingLayer::LoggingLayer;
};

class LayerTest : public TouchStageTest {
protected:
    void TearDown() override {
        // The accelerometer is a process-wide singleton, so a layer left as its delegate would
        // outlive this test.
        Accelerometer::sharedAccelerometer().setDelegate(nullptr);
        TouchStageTest::TearDown();
    }
    // One down and up for touch 1. The log is returned and emptied, so each tap's result stands
    // alone. Touch names keep counting across taps: the second tap's touch is t2.
    Log tap() {
        script.down(1, {10, 10});
        script.up(1, {10, 10});
        return std::exchange(script.log, {});
    }
};

TEST_F(LayerTest, ALayerFillsTheWindowFromItsCorner) {
    CCLayer* layer = CCLayer::node();
    // A layer takes the window's size. Its anchor is centred but not relative, so its position
    // places its corner, and the origin maps to (30, 40).
    EXPECT_EQ(CGSizeMake(1024, 768), layer->contentSize());
    EXPECT_EQ(CGPointMake(0.5f, 0.5f), layer->anchorPoint());
    EXPECT_FALSE(layer->isRelativeAnchorPoint());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    layer->setPosition({30, 40});
    EXPECT_EQ(CGPointMake(30, 40), layer->convertToWorldSpace(CGPointZero));
}

TEST_F(LayerTest, ALayerReceivesTouchesExactlyWhileItRunsWithTouchEnabled) {
    LoggingLayer* layer = LoggingLayer::make(script, "layer");
    scene->addChild(layer);
    // Touch enabling while the layer is not on a running stage only stores the flag. The tap
    // reaches nobody.
    layer->setIsTouchEnabled(true);  // not running: only stored
    EXPECT_EQ(Log{}, tap());

    scene->onEnter();
    EXPECT_EQ((Log{"layer began t2", "layer ended t2"}), tap());
    layer->setIsTouchEnabled(false);
    EXPECT_EQ(Log{}, tap());
    layer->setIsTouchEnabled(true);
    // Enabling twice must not register twice, or each phase would be logged twice.
    layer->setIsTouchEnabled(true);  // unchanged: no second registration
    EXPECT_EQ((Log{"layer began t4", "layer ended t4"}), tap());

    scene->onExit();
    EXPECT_EQ(Log{}, tap());
}

TEST_F(LayerTest, ChildrenAreAskedBeforeTheirParentAndLaterSiblingsFirst) {
    TargetedLayer* parent = TargetedLayer::make(script, "parent");
    parent->addChild(TargetedLayer::make(script, "first child"));
    parent->addChild(TargetedLayer::make(script, "second child"));
    scene->addChild(parent);
    scene->onEnter();
    script.down(1, {10, 10});
    // Later siblings are asked first, then earlier ones, then the parent.
    EXPECT_EQ((Log{"second child began t1", "first child began t1", "parent began t1"}), script.log);
}

TEST_F(LayerTest, ALayerLeavingTheStageFromItsOwnCallbackGoesWhenTheDispatchEnds) {
    {
        // The pool drains at the end of this scope, so afterwards each layer is held only by the
        // scene.
        platform::AutoreleasePool pool;
        LoggingLayer* leaving = LoggingLayer::make(script, "leaving");
        leaving->setIsTouchEnabled(true);
        // The layer removes itself from inside its own began callback. It must survive until that
        // dispatch is over.
        leaving->onBegan = [leaving] { leaving->removeFromParentAndCleanup(true); };
        scene->addChild(leaving);
        LoggingLayer* staying = LoggingLayer::make(script, "staying");
        staying->setIsTouchEnabled(true);
        scene->addChild(staying, -1);  // registered first, so asked after the leaving one
        scene->onEnter();
    }
    // "leaving destroyed" comes after "staying began" and before "staying ended". The layer is
    // freed once the began dispatch ends, not inside its callback, and it gets no ended phase.
    EXPECT_EQ((Log{"leaving began t1", "staying began t1", "leaving destroyed", "staying ended t1"}), tap());
}

TEST_F(LayerTest, TheAccelerometerReachesALayerFromTheEndOfItsTransition) {
    LoggingLayer* layer = LoggingLayer::make(script, "layer");
    layer->setIsAccelerometerEnabled(true);
    scene->addChild(layer);
    Accelerometer& accelerometer = Accelerometer::sharedAccelerometer();

    scene->onEnter();
    // Entering the stage is not enough: the layer becomes the accelerometer's delegate only once
    // the transition has finished.
    EXPECT_EQ(nullptr, accelerometer.delegate());
    scene->onEnterTransitionDidFinish();
    EXPECT_EQ(layer, accelerometer.delegate());
    accelerometer.deliver({1, 0, 0, 0});
    EXPECT_EQ((Log{"layer accelerated 1"}), script.log);

    layer->setIsAccelerometerEnabled(false);
    // Disabling while running clears the delegate at once, and enabling sets it again with no new
    // transition.
    EXPECT_EQ(nullptr, accelerometer.delegate());
    layer->setIsAccelerometerEnabled(true);
    EXPECT_EQ(layer, accelerometer.delegate());
    scene->onExit();
    EXPECT_EQ(nullptr, accelerometer.delegate());
}

TEST_F(LayerTest, ATargetedLayerMustAnswerBeganItself) {
    // The base layer has no answer for a targeted began and asserts.
    EXPECT_ASSERTION(CCLayer::node()->ccTouchBegan(nullptr, nullptr), "Layer#ccTouchBegan override me");
}

TEST_F(LayerTest, ATouchIsConvertedIntoANodesSpace) {
    CCNode* node = CCNode::node();
    node->setContentSize({20, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition({100, 50});
    // The node's lower-left corner is at (90, 40), so the touch at (110, 68) is at (20, 28) in
    // node space. Measured from the centred anchor at (10, 10) it is at (10, 18).
    Touch* touch = script.down(1, {110, 700});  // y down in the view: 68 up from the bottom
    EXPECT_EQ(CGPointMake(20, 28), node->convertTouchToNodeSpace(touch));
    EXPECT_EQ(CGPointMake(10, 18), node->convertTouchToNodeSpaceAR(touch));
}

}  // namespace
}  // namespace nimbrel2d::test
