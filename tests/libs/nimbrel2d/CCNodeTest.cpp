/*
 * Checks CCNode's coordinate conversions, transform caching, child ordering, drawing, life cycle,
 * scheduling and ownership, plus CCScene's size and the node camera. RecordingNode appends each
 * event to the fixture's Log, so a test can compare the whole sequence of calls. A test builds a
 * tree, clears the log, runs one operation and checks what was recorded. The director's content
 * scale factor and projection, the shared action manager and the shared scheduler are
 * process-wide. TearDown resets all four so one test's settings and timers do not reach the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/support/Expect.h"

namespace nimbrel2d {
namespace {

using platform::Ref;
using Log = std::vector<std::string>;

/// A node that records its life cycle, its draws and its timer calls into a shared log.
class RecordingNode : public CCNode {
public:
    PF_NO_FACTORY(RecordingNode, node);
    // Built with new through the private constructor, then passed with init()'s result to
    // autoreleaseIfInitialised. The pool then holds the node, which is why a later test counts the
    // pool among its owners.
    static RecordingNode* make(const std::string& name, Log& log) {
        auto* n = new RecordingNode(name, log);
        return autoreleaseIfInitialised(n, n->init());
    }

    void onEnter() override {
        // The base runs first and the log line comes after it. In LifeCycleOrder every child is
        // logged before its parent, for example "grandchild entered, child entered, root entered".
        CCNode::onEnter();
        log_.push_back(name_ + " entered");
    }
    void onEnterTransitionDidFinish() override {
        CCNode::onEnterTransitionDidFinish();
        log_.push_back(name_ + " transition finished");
    }
    void onExit() override {
        // Logged before the base call, so a parent's exit comes before its children's. The suffix
        // shows whether the parent was still running at that moment, which tells when removeChild
        // calls onExit relative to detaching the child.
        log_.push_back(name_ + " exit" + (parent() && parent()->isRunning() ? " (parent running)" : ""));
        CCNode::onExit();
    }
    void cleanup() override {
        // The hook runs after the base cleanup has finished. The removal test uses it to change
        // the parent's children while removeAllChildrenWithCleanup is still iterating.
        log_.push_back(name_ + " cleanup");
        CCNode::cleanup();
        if (onCleanup) onCleanup();
    }
    // Replaces the base draw without calling it, so a draw only adds a log line.
    void draw() override { log_.push_back(name_ + " draw"); }
    void update(ccTime) override { log_.push_back(name_ + " update"); }
    // Not an override: reached only through schedule_selector, so each log line shows that a
    // custom timer fired.
    void tick(ccTime) { log_.push_back(name_ + " tick"); }

    // Reads the protected dirty flag, so a test can see which setters mark the cached transform
    // stale before it is recomputed.
    bool transformDirty() const { return isTransformDirty_; }

    std::function<void()> onCleanup;

protected:
    // Protected, so nodes end through release rather than delete. The "freed" line lets a test see
    // exactly when the last owner lets go.
    ~RecordingNode() override { log_.push_back(name_ + " freed"); }

private:
    RecordingNode(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    // A reference to the fixture's log: a node must not be freed after that log is destroyed.
    Log& log_;
};

class NodeTest : public testing::Test {
protected:
    void TearDown() override {
        // A factor or projection left over from one test would change the point and pixel numbers
        // in the next test.
        CCDirectorIOS::sharedDirector()->setContentScaleFactor(1);
        CCDirector::sharedDirector()->reshapeProjection(CGSizeZero);
        // Purging drops timers and actions registered by this test's nodes, so none of them fire
        // during a later tick.
        CCActionManager::purgeSharedManager();
        CCScheduler::purgeSharedScheduler();
    }
    // Ties every recording node to this fixture's single log.
    RecordingNode* make(const std::string& name) { return RecordingNode::make(name, log); }
    std::vector<CCNode*> childrenOf(CCNode* node) {
        std::vector<CCNode*> out;
        // Dereferences children() directly; a node with no children may report null, so call this
        // only on a parent that has children.
        for (auto* child : *node->children()) out.push_back(static_cast<CCNode*>(child));
        return out;
    }
    Log log;
    /// Drained where the run loop would drain its pool; it goes before the log the nodes write to.
    platform::AutoreleasePool pool;
};

// A tolerance of 1e-3 absorbs float rounding in rotated transforms. The label names the case that
// failed.
void expectSamePoint(CGPoint expected, CGPoint actual, const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3) << what;
}

TEST_F(NodeTest, TransformTable) {
    struct Case {
        const char* what;
        float scaleFactor;
        bool relative;
        float rotation, scale;
        CGPoint local, parent;
    };
    // A node at (100, 50) with content size (40, 20) and anchor (0.5, 0.5); all in points.
    const Case cases[] = {
        {"anchor maps to the position", 1, true, 90, 1, {20, 10}, {100, 50}},
        {"rotation is clockwise", 1, true, 90, 1, {40, 10}, {100, 30}},
        {"no rotation", 1, true, 0, 1, {40, 20}, {120, 60}},
        {"scale around the anchor", 1, true, 0, 2, {40, 20}, {140, 70}},
        {"non-relative anchor lands at position + anchor", 1, false, 90, 1, {20, 10}, {120, 60}},
        {"non-relative, rotated", 1, false, 90, 1, {40, 10}, {120, 40}},
        {"scale factor 2 converts back to points", 2, true, 90, 1, {40, 10}, {100, 30}},
        {"scale factor 2, non-relative", 2, false, 0, 1, {0, 0}, {100, 50}},
    };
    // Fresh nodes are built for each case, so no cached transform carries over. With relative
    // anchoring, anchor (20, 10) lands on (100, 50). Local (40, 10) is 20 right of the anchor, and
    // a 90-degree clockwise turn takes it to (100, 30). Without relative anchoring the anchor
    // lands at (120, 60).
    for (const Case& c : cases) {
        CCDirectorIOS::sharedDirector()->setContentScaleFactor(c.scaleFactor);
        CCNode* root = CCNode::node();
        CCNode* n = CCNode::node();
        root->addChild(n);
        n->setPosition({100, 50});
        n->setContentSize({40, 20});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setIsRelativeAnchorPoint(c.relative);
        n->setRotation(c.rotation);
        n->setScale(c.scale);
        expectSamePoint(c.parent, n->convertToWorldSpace(c.local), c.what);
        expectSamePoint(c.local, n->convertToNodeSpace(c.parent), std::string(c.what) + " (inverse)");
        // At factor 2 the pixel getters double the point values: position (100, 50) becomes (200,
        // 100) and anchor (20, 10) becomes (40, 20).
        if (c.scaleFactor == 2) {
            EXPECT_EQ((CGPoint{200, 100}), n->positionInPixels());
            EXPECT_EQ((CGPoint{40, 20}), n->anchorPointInPixels());
        }
    }
}

TEST_F(NodeTest, PointsAndPixels) {
    CCDirectorIOS::sharedDirector()->setContentScaleFactor(2);
    CCNode* n = CCNode::node();
    n->setPosition({10, 20});
    // At factor 2, (10, 20) points become (20, 40) pixels; setting (6, 8) in pixels reads back as
    // (3, 4) points.
    EXPECT_EQ((CGPoint{20, 40}), n->positionInPixels());
    n->setPositionInPixels({6, 8});
    EXPECT_EQ((CGPoint{3, 4}), n->position());
    n->setContentSizeInPixels({100, 50});
    EXPECT_EQ((CGSize{50, 25}), n->contentSize());
    n->setVertexZ(3);
    // vertexZ reads back as the value that was set, with no scaling at factor 2.
    EXPECT_EQ(3, n->vertexZ());
    // A root node converts points to world points unchanged.
    expectSamePoint({13, 24}, n->convertToWorldSpace({10, 20}), "world");
    expectSamePoint({10, 20}, n->convertToNodeSpace({13, 24}), "node");
}

TEST_F(NodeTest, WorldTransformsFollowEveryChangeAboveThem) {
    // root > mid > leaf, and a second tree; after each change the leaf's world transform must be the
    // product of the parent transforms up its current chain, however many were asked for before.
    CCNode* root = CCNode::node();
    CCNode* mid = CCNode::node();
    CCNode* leaf = CCNode::node();
    CCNode* otherRoot = CCNode::node();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setPosition({5, 7});
    mid->setRotation(30);
    leaf->setPosition({3, 1});
    otherRoot->setScale(3);
    // Rebuilds the expected world transform from scratch. Each parent transform is concatenated
    // after the node's own, walking up the current parent chain, so no cache takes part.
    const auto expectedWorld = [](CCNode* node) {
        CGAffineTransform t = node->nodeToParentTransform();
        for (CCNode* p = node->parent(); p; p = p->parent())
            t = CGAffineTransformConcat(t, p->nodeToParentTransform());
        return t;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"the root moves",
         [&] {
             root->setPosition({-2, 9});
         }},
        {"the middle rotates", [&] { mid->setRotation(-45); }},
        {"the middle's anchor and size",
         [&] {
             mid->setContentSize({10, 6});
             mid->setAnchorPoint({0.5f, 0.5f});
         }},
        {"the leaf scales", [&] { leaf->setScaleX(2); }},
        {"the leaf goes to another tree",
         [&] {
             // Holds the leaf from its removal until it is re-added, whatever else owns it.
             Ref<CCNode> keep(leaf);
             mid->removeChild(leaf, false);
             otherRoot->addChild(leaf);
         }},
        {"the new root moves",
         [&] {
             otherRoot->setPosition({100, 0});
         }},
        {"the leaf stands alone", [&] { leaf->removeFromParentAndCleanup(false); }},
        {"the old middle moves, which is no longer above",
         [&] {
             // mid no longer holds the leaf, so the leaf's world transform must stay what its new
             // chain gives.
             mid->setPosition({50, 50});
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        // Asked before the change too, top-down and bottom-up, so a kept one would show.
        for (CCNode* node : {root, mid, leaf, otherRoot}) node->nodeToWorldTransform();
        change.change();
        const CGAffineTransform world = leaf->nodeToWorldTransform();
        const CGAffineTransform expected = expectedWorld(leaf);
        // The six affine components are compared one by one with a tolerance, because exact float
        // equality fails after rotation.
        for (auto [actual, wanted] : {std::pair{world.a, expected.a},
                                      {world.b, expected.b},
                                      {world.c, expected.c},
                                      {world.d, expected.d},
                                      {world.tx, expected.tx},
                                      {world.ty, expected.ty}})
            EXPECT_NEAR(wanted, actual, 1e-4);
        // Checks that convertToWorldSpace uses the same world transform as nodeToWorldTransform.
        expectSamePoint(CGPointApplyAffineTransform({1, 2}, expected), leaf->convertToWorldSpace({1, 2}),
                        "a point");
    }
}

TEST_F(NodeTest, ConversionsThroughAncestorsAndTheWindow) {
    // Sets a 1024 x 768 window, which the window-space conversion needs in order to flip y.
    CCDirector::sharedDirector()->reshapeProjection({1024, 768});
    CCNode* root = CCNode::node();
    CCNode* layer = CCNode::node();
    CCNode* leaf = CCNode::node();
    root->addChild(layer);
    layer->addChild(leaf);
    layer->setPosition({100, 100});
    layer->setScale(2);
    leaf->setPosition({10, 5});
    leaf->setContentSize({8, 4});
    leaf->setAnchorPoint({0.5f, 0.5f});

    // The leaf's anchor (4, 2) sits at its position (10, 5). The layer doubles that to (20, 10)
    // and adds (100, 100), giving (120, 110).
    expectSamePoint({120, 110}, leaf->convertToWorldSpaceAR(CGPointZero), "anchor in the world");
    expectSamePoint({0, 0}, leaf->convertToNodeSpaceAR({120, 110}), "world to anchor space");
    // The corner is (-4, -2) from the anchor; doubled that is (-8, -4), giving (112, 106). Window
    // y is 768 - 106 = 662, and convertToGL reverses the flip.
    expectSamePoint({112, 106}, leaf->convertToWorldSpace(CGPointZero), "corner in the world");
    expectSamePoint({112, 662}, leaf->convertToWindowSpace(CGPointZero), "corner in the view");
    expectSamePoint({112, 106}, CCDirector::sharedDirector()->convertToGL({112, 662}), "view to GL");

    // Bounds of the rotated content in the parent's space.
    leaf->setRotation(90);
    // The rotated 8 x 4 content becomes 4 x 8 around (10, 5) in the layer's space, so its origin
    // is (8, 1).
    const CGRect box = leaf->boundingBox();
    EXPECT_NEAR(8, box.origin.x, 1e-4);
    EXPECT_NEAR(1, box.origin.y, 1e-4);
    EXPECT_NEAR(4, box.size.width, 1e-4);
    EXPECT_NEAR(8, box.size.height, 1e-4);
}

TEST_F(NodeTest, CachesAreRecomputedOnlyAfterAChange) {
    RecordingNode* n = make("n");
    n->setContentSize({10, 10});
    n->setPosition({5, 5});
    const CGAffineTransform before = n->nodeToParentTransform();
    // Reading nodeToParentTransform recomputes the cache and clears the flag.
    EXPECT_FALSE(n->transformDirty());

    // Same size, the anchor it already has, and a vertex z that is not part of the transform: none
    // of these marks the cache dirty.
    n->setContentSize({10, 10});
    n->setAnchorPoint(CGPointZero);
    n->setVertexZ(4);
    EXPECT_FALSE(n->transformDirty());

    // Setting the position marks the cache dirty even when the value is unchanged. The recomputed
    // transform still matches the one read before.
    n->setPosition({5, 5});
    EXPECT_TRUE(n->transformDirty());
    EXPECT_EQ(before, n->nodeToParentTransform());

    // Anchor (1, 1) on size 10 is (10, 10) points. The origin lands at (5 - 10, 5 - 10) = (-5,
    // -5), and the inverse takes the parent's origin to (5, 5).
    n->setAnchorPoint({1, 1});
    expectSamePoint({-5, -5}, CGPointApplyAffineTransform(CGPointZero, n->nodeToParentTransform()), "moved");
    expectSamePoint({5, 5}, CGPointApplyAffineTransform(CGPointZero, n->parentToNodeTransform()), "inverse");
}

TEST_F(NodeTest, ChildrenKeepZOrderThenInsertionOrder) {
    CCNode* parent = CCNode::node();
    CCNode* a = make("a");
    CCNode* b = make("b");
    CCNode* c = make("c");
    CCNode* d = make("d");
    CCNode* e = make("e");
    parent->addChild(a, 0);
    parent->addChild(b, -1);
    parent->addChild(c, 0);
    parent->addChild(d, 1);
    parent->addChild(e, -1);
    // Sorted by z, and in insertion order within a z: the -1 pair b, e, then the 0 pair a, c, then
    // d.
    EXPECT_EQ((std::vector<CCNode*>{b, e, a, c, d}), childrenOf(parent));

    parent->reorderChild(b, 0);  // behind every sibling of z 0
    EXPECT_EQ((std::vector<CCNode*>{e, a, c, b, d}), childrenOf(parent));
    EXPECT_EQ(0, b->zOrder());

    CCNode* stranger = CCNode::node();
    // A refused reorder leaves the children and the stranger's parent unchanged, as the checks
    // below show.
    EXPECT_ASSERTION(parent->reorderChild(stranger, 3), "Child must be a child of this node");
    EXPECT_ASSERTION(parent->reorderChild(nullptr, 3), "Child must be non-nil");
    EXPECT_EQ(5u, parent->children()->count());
    EXPECT_EQ(nullptr, stranger->parent());
}

TEST_F(NodeTest, VisitDrawsNegativeChildrenFirstAndSkipsInvisibleSubtrees) {
    RecordingNode* root = make("root");
    RecordingNode* back = make("back");
    RecordingNode* front = make("front");
    RecordingNode* hidden = make("hidden");
    root->addChild(front, 1);
    root->addChild(back, -1);
    root->addChild(hidden, 0);
    hidden->addChild(make("under hidden"));
    hidden->setVisible(false);
    hidden->schedule(schedule_selector(RecordingNode::tick));
    // The node has to be running before its timers fire. The log is cleared afterwards so that
    // only draws remain.
    root->onEnter();
    log.clear();

    root->visit();
    // Children with negative z draw before the parent, the others after it. The invisible child's
    // whole subtree is skipped.
    EXPECT_EQ((Log{"back draw", "root draw", "front draw"}), log);
    // Hidden nodes still run their timers.
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ("hidden tick", log.back());
    root->onExit();
}

TEST_F(NodeTest, LifeCycleOrder) {
    RecordingNode* root = make("root");
    RecordingNode* child = make("child");
    root->addChild(child);
    child->addChild(make("grandchild"));
    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_EQ((Log{"grandchild entered", "child entered", "root entered", "grandchild transition finished",
                   "child transition finished", "root transition finished"}),
              log);
    EXPECT_TRUE(child->isRunning());

    log.clear();
    // A child added to a running parent enters at once and finishes its transition in the same
    // call.
    root->addChild(make("late"));
    EXPECT_EQ((Log{"late entered", "late transition finished"}), log);

    log.clear();
    // With cleanup, the child's exit is logged while root is still running. Every exit in the
    // subtree comes before any cleanup, parent before child.
    root->removeChild(child, true);
    EXPECT_EQ((Log{"child exit (parent running)", "grandchild exit", "child cleanup", "grandchild cleanup"}),
              log);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(nullptr, child->parent());

    log.clear();
    root->onExit();
    // The removed child no longer appears; only root and "late" exit.
    EXPECT_EQ((Log{"root exit", "late exit"}), log);
    EXPECT_FALSE(root->isRunning());
}

TEST_F(NodeTest, AChildHeldByItsParentAloneIsFreedOnlyAfterItHasLeft) {
    // The Ref keeps root alive through the drain. The child is then held only by root, and the
    // grandchild only by the child.
    Ref<RecordingNode> root = make("root");
    RecordingNode* child = make("child");
    root->addChild(child);
    child->addChild(make("grandchild"));
    root->onEnter();
    pool.drain();  // the frame that built the tree is over: the parents alone hold their children
    log.clear();
    root->removeChild(child, true);
    // Once root releases the child, it is freed right after cleanup, and the log shows it freed
    // before the grandchild it held.
    EXPECT_EQ((Log{"child exit (parent running)", "grandchild exit", "child cleanup", "grandchild cleanup",
                   "child freed", "grandchild freed"}),
              log);
    EXPECT_EQ(0u, root->children()->count());
    root->onExit();
}

TEST_F(NodeTest, RemovalByTagAndReAdding) {
    CCNode* parent = CCNode::node();
    CCNode* first = CCNode::node();
    CCNode* second = CCNode::node();
    parent->addChild(first, 0, 7);
    parent->addChild(second, 0, 7);
    // Two children share tag 7, and the lookup returns the one added first.
    EXPECT_EQ(first, parent->getChildByTag(7));
    EXPECT_EQ(nullptr, parent->getChildByTag(8));
    EXPECT_ASSERTION(parent->getChildByTag(kCCNodeTagInvalid), "Invalid tag");
    EXPECT_ASSERTION(parent->removeChildByTag(kCCNodeTagInvalid, true), "Invalid tag");
    EXPECT_ASSERTION(parent->addChild(first), "child already added. It can't be added again");
    EXPECT_ASSERTION(parent->addChild(nullptr), "Argument must be non-nil");

    parent->removeChildByTag(7, true);
    // Removing by tag takes only the first match, so the second child becomes the answer for tag
    // 7.
    EXPECT_EQ(second, parent->getChildByTag(7));
    // An unknown tag, a node that is not a child and null are each ignored, leaving one child.
    parent->removeChildByTag(99, true);
    parent->removeChild(CCNode::node(), true);
    parent->removeChild(nullptr, true);
    EXPECT_EQ(1u, parent->children()->count());

    second->removeFromParentAndCleanup(true);
    CCNode* other = CCNode::node();
    // A node that has left its parent with cleanup can join a new parent.
    other->addChild(second);
    EXPECT_EQ(other, second->parent());
}

TEST_F(NodeTest, RemovingAllChildrenWhileOneRemovesASibling) {
    RecordingNode* root = make("root");
    RecordingNode* a = make("a");
    RecordingNode* b = make("b");
    RecordingNode* c = make("c");
    for (CCNode* n : {static_cast<CCNode*>(a), static_cast<CCNode*>(b), static_cast<CCNode*>(c)})
        root->addChild(n);
    root->onEnter();
    // Keeps b alive after a's hook takes it out of root without cleanup.
    Ref<CCNode> keepB(b);
    a->schedule(schedule_selector(RecordingNode::tick));
    a->onCleanup = [&] { root->removeChild(b, false); };
    log.clear();
    root->removeAllChildrenWithCleanup(true);
    // b left through its own removal; c, which slid into b's place, is still handled.
    EXPECT_EQ(nullptr, b->parent());
    EXPECT_EQ(nullptr, c->parent());
    EXPECT_EQ(0u, root->children()->count());
    EXPECT_EQ((Log{"a exit (parent running)", "a cleanup", "b exit (parent running)",
                   "c exit (parent running)", "c cleanup"}),
              log);
    log.clear();
    // The tick logs nothing, so a's cleanup unscheduled the timer it had.
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_TRUE(log.empty());
    root->onExit();
}

TEST_F(NodeTest, TimersAreRegisteredPausedUntilTheNodeRuns) {
    RecordingNode* n = make("n");
    n->scheduleUpdate();
    n->schedule(schedule_selector(RecordingNode::tick), 0);
    // Timers registered before the node runs are paused, so the tick logs nothing.
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_TRUE(log.empty());

    n->onEnter();
    log.clear();
    CCScheduler::sharedScheduler()->tick(0.1f);
    // The update entry fires before the custom selector within one tick.
    EXPECT_EQ((Log{"n update", "n tick"}), log);

    // Removed without cleanup: paused, not forgotten.
    CCNode* parent = CCNode::node();
    // onExit alone pauses both timers and keeps them, so entering again resumes them without
    // scheduling anew.
    n->onExit();
    log.clear();
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_TRUE(log.empty());
    parent->addChild(n);
    parent->onEnter();
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ((Log{"n entered", "n update", "n tick"}), log);

    parent->onExit();
    n->cleanup();
    EXPECT_EQ(2u, n->retainCount());  // the pool and the parent
    EXPECT_ASSERTION(n->schedule(nullptr), "Argument must be non-nil");
    // A negative interval is refused; an interval of 0 was accepted above.
    EXPECT_ASSERTION(n->schedule(schedule_selector(RecordingNode::tick), -1), "Arguemnt must be positive");
}

TEST_F(NodeTest, SceneFillsTheWindowAroundItsCentre) {
    CCScene* early = CCScene::node();
    // A scene made before the projection is set gets a zero size.
    EXPECT_EQ(CGSizeZero, early->contentSize());

    CCDirector::sharedDirector()->reshapeProjection({1024, 768});
    CCScene* scene = CCScene::node();
    EXPECT_EQ((CGSize{1024, 768}), scene->contentSize());
    // The scene's anchor is its centre, (512, 384) at factor 1. It does not anchor relatively, so
    // its corner stays at the world origin.
    EXPECT_EQ((CGPoint{512, 384}), scene->anchorPointInPixels());
    EXPECT_FALSE(scene->isRelativeAnchorPoint());
    expectSamePoint(CGPointZero, scene->convertToWorldSpace(CGPointZero), "corner at the origin");
}

TEST_F(NodeTest, CameraKeepsPixelsAndReportsPoints) {
    // At factor 2 the camera's setters take points and its getters return points. The description
    // prints the stored values, which are doubled.
    CCDirectorIOS::sharedDirector()->setContentScaleFactor(2);
    CCNode* n = CCNode::node();
    CCCamera* camera = n->camera();
    // The node returns the same camera object on every call.
    EXPECT_EQ(camera, n->camera());
    EXPECT_FALSE(camera->dirty());
    float x, y, z;
    camera->eyeX(&x, &y, &z);
    // The default eye z read back at factor 2 is the stored value halved.
    EXPECT_EQ(1.1920929e-07f / 2, z);
    camera->setEyeX(1, 2, 3);
    EXPECT_TRUE(camera->dirty());
    camera->eyeX(&x, &y, &z);
    EXPECT_EQ(1, x);
    EXPECT_EQ(3, z);
    camera->setCenterX(4, 5, 6);
    // Center (4, 5, 6) in points is printed as (8, 10, 12).
    EXPECT_NE(std::string::npos, camera->description().find("| center = (8.00,10.00,12.00)>"));
    camera->restore();
    camera->upX(&x, &y, &z);
    // restore brings back the default up vector, whose y is 1.
    EXPECT_EQ(1, y);
}

TEST_F(NodeTest, ScaleAndDescription) {
    CCNode* n = CCNode::node();
    n->setScaleX(2);
    // With scaleX and scaleY different, scale() asserts instead of choosing one; setScale then
    // sets both.
    EXPECT_ASSERTION(n->scale(), "CCNode#scale. ScaleX != ScaleY. Don't know which one to return");
    n->setScale(3);
    EXPECT_EQ(3, n->scale());
    n->setTag(12);
    EXPECT_NE(std::string::npos, n->description().rfind("| Tag = 12>"));
    EXPECT_EQ(0u, n->description().find("<CCNode = "));
}

}  // namespace
}  // namespace nimbrel2d
