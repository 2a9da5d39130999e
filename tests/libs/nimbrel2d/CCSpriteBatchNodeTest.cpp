/*
 * Checks that a sprite batch node keeps one atlas slot per descendant sprite, in the order its
 * tree would draw, and keeps every sprite's atlas index and batch pointer in step as sprites are
 * added, reordered or removed. The fixture loads the sprite sheet and builds a fresh batch node on
 * its texture. `sprite` encodes each sprite's tag in its red colour, so `order` can read which
 * quad each slot holds, check those invariants, and return the tags in atlas order. Further tests
 * cover what the batch node refuses, how the atlas grows, the batch-space quad maths, drawing and
 * the older entry points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCSpriteBatchNode.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;
using testing_support::Colour;
using Names = std::vector<int>;

class CCSpriteBatchNodeTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // The sheet must be loaded before `texture()` runs, because it looks up the "upright"
        // frame in the frame cache.
        loadSheet();
        batch_ = CCSpriteBatchNode::batchNodeWithTexture(texture());
    }
    // Every sprite from `sprite()` uses this same frame, so they all share the batch node's
    // texture and pass its same-texture check.
    CCTexture2D* texture() { return frames()->spriteFrameByName("upright")->texture(); }

    /// A sprite of the sheet named by its tag, which it also carries as its colour's red, so every
    /// atlas slot tells whose quad it holds.
    CCSprite* sprite(int name) {
        CCSprite* s = CCSprite::spriteWithSpriteFrameName("upright");
        s->setTag(name);
        // The tag fits the red channel only from 0 to 255, so names stay in that range; the growth
        // test uses names 0 to 40.
        s->setColor({static_cast<GLubyte>(name), 0, 0});
        return s;
    }

    /// The descendants by name, after checking that each one's atlas index is its position, that it
    /// is batched by this batch node, and that its slot holds its quad.
    Names order() {
        Names names;
        CCTextureAtlas* atlas = batch_->textureAtlas();
        // One slot per descendant: a leftover or missing quad would make the counts differ.
        EXPECT_EQ(batch_->descendants()->count(), atlas->totalQuads());
        for (unsigned i = 0; i < batch_->descendants()->count(); ++i) {
            auto* s = static_cast<CCSprite*>(batch_->descendants()->objectAtIndex(i));
            EXPECT_EQ(i, s->atlasIndex()) << "sprite " << s->tag();
            EXPECT_EQ(batch_.get(), s->batchNode());
            // This works because a colour change is written into the sprite's atlas quad at once,
            // so the red of the slot's top-left corner is the tag of the sprite that owns it.
            EXPECT_EQ(s->tag(), atlas->quads()[i].tl.colors.r) << "slot " << i;
            names.push_back(s->tag());
        }
        return names;
    }

    // These are the four marks of a sprite that no longer belongs to any atlas.
    static void expectSelfRendered(CCSprite* s) {
        EXPECT_FALSE(s->usesBatchNode()) << s->tag();
        EXPECT_EQ(CCSpriteIndexNotInitialized, s->atlasIndex());
        EXPECT_EQ(nullptr, s->batchNode());
        EXPECT_EQ(nullptr, s->textureAtlas());
    }

    // Replaced by the table test with a new batch node for each case.
    Ref<CCSpriteBatchNode> batch_;
};

TEST_F(CCSpriteBatchNodeTest, TheAtlasFollowsZOrderDepthFirst) {
    CCSprite* a = sprite(1);
    batch_->addChild(a, 0);
    batch_->addChild(sprite(2), -1);
    batch_->addChild(sprite(3), 0);
    // Lower z comes first; sprites of equal z keep the order in which they were added, so 2 (z -1)
    // precedes 1 and 3.
    EXPECT_EQ((Names{2, 1, 3}), order());

    // Children of a batched sprite: negative z before it, the others after it.
    a->addChild(sprite(10), 1);
    EXPECT_EQ((Names{2, 1, 10, 3}), order());
    a->addChild(sprite(11), -1);
    EXPECT_EQ((Names{2, 11, 1, 10, 3}), order());
    a->addChild(sprite(12), -1);
    // 12 has the same z as 11 and was added later, so it lands after 11 but still before its
    // parent 1.
    EXPECT_EQ((Names{2, 11, 12, 1, 10, 3}), order());

    // A sprite that arrives with a subtree brings it along.
    CCSprite* d = sprite(4);
    d->addChild(sprite(40), 2);
    d->addChild(sprite(41), -2);
    batch_->addChild(d, 5);
    // d arrives at z 5, the highest, so its whole subtree is appended in its own order: 41 (z -2),
    // then 4, then 40 (z 2).
    EXPECT_EQ((Names{2, 11, 12, 1, 10, 3, 41, 4, 40}), order());
}

TEST_F(CCSpriteBatchNodeTest, AFirstChildTakesTheSlotBeforeOrAfterItsParent) {
    for (int z : {-1, 1}) {
        SCOPED_TRACE(z);
        // Emptying the batch resets the atlas, so each pass starts with sprites 0 to 4 in slots 0
        // to 4 and the parent in slot 5.
        batch_->removeAllChildrenWithCleanup(true);
        for (int i = 0; i < 5; ++i) batch_->addChild(sprite(i), 0);
        CCSprite* parent = sprite(5);
        batch_->addChild(parent, 0);
        ASSERT_EQ(5u, parent->atlasIndex());
        CCSprite* child = sprite(6);
        parent->addChild(child, z);
        // With z -1 the child takes slot 5 and pushes the parent to 6; with z 1 the parent stays
        // at 5 and the child takes 6.
        EXPECT_EQ(z < 0 ? 5u : 6u, child->atlasIndex());
        EXPECT_EQ(z < 0 ? 6u : 5u, parent->atlasIndex());
        // Called only to run its per-slot checks; the returned names are not needed.
        order();
    }
}

TEST_F(CCSpriteBatchNodeTest, ASpriteWhoseChildrenAreAllInFrontStaysBeforeLaterSiblings) {
    CCSprite* a = sprite(1);
    batch_->addChild(a, 0);
    a->addChild(sprite(10), -1);
    batch_->addChild(sprite(2), 0);
    // 2 must go after a's highest slot, which here is a itself at index 1, and not straight after
    // a's children in front.
    EXPECT_EQ((Names{10, 1, 2}), order());

    // The same below a sprite, for a later sibling of the same side.
    CCSprite* b = sprite(3);
    a->addChild(b, 1);
    b->addChild(sprite(30), -1);
    a->addChild(sprite(4), 1);
    // 4 has the same z as b, so it goes after b's entire subtree (30, 3) rather than directly
    // after b.
    EXPECT_EQ((Names{10, 1, 30, 3, 4, 2}), order());
}

TEST_F(CCSpriteBatchNodeTest, RemovingASpriteTakesItsSubtreeBackToSelfRendering) {
    for (int i = 1; i <= 3; ++i) batch_->addChild(sprite(i), 0);
    CCSprite* b = static_cast<CCSprite*>(batch_->getChildByTag(2));
    CCSprite* b1 = sprite(20);
    CCSprite* b2 = sprite(21);
    b->addChild(b1, -1);
    b->addChild(b2, 1);
    EXPECT_EQ((Names{1, 20, 2, 21, 3}), order());

    // Holds b so it outlives removal with cleanup and can still be checked below.
    Ref<CCSprite> keep = b;
    batch_->removeChild(b, true);
    EXPECT_EQ((Names{1, 3}), order());
    for (CCSprite* s : {b, b1, b2}) expectSelfRendered(s);
    // What left draws itself again, in its own space.
    EXPECT_EQ(b->offsetPositionInPixels().x, b->quad().bl.vertices.x);

    // A null child is ignored without an assertion.
    batch_->removeChild(nullptr, true);
    EXPECT_ASSERTION(batch_->removeChild(sprite(9), true),
                     "CCSpriteBatchNode doesn't contain the sprite. Can't remove it");
}

TEST_F(CCSpriteBatchNodeTest, RemovingAllChildrenTakesEverySpriteBackToSelfRendering) {
    CCSprite* a = sprite(1);
    CCSprite* grandchild = sprite(100);
    batch_->addChild(a, 0);
    a->addChild(sprite(10), 0);
    // This makes the grandchild a third level down, so the removal has to walk the whole depth.
    static_cast<CCSprite*>(a->getChildByTag(10))->addChild(grandchild, 0);
    // Keeps the grandchild alive after its parents are released.
    Ref<CCSprite> keep = grandchild;
    batch_->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(Names{}, order());
    expectSelfRendered(a);
    expectSelfRendered(grandchild);

    // A sprite that outlives its batch node is self-rendered too, and changing it is safe.
    Ref<CCSprite> survivor;
    {
        // The pool drains at the block's end, and the local `Ref` then drops the batch node, so
        // only `survivor` remains.
        platform::AutoreleasePool pool;
        Ref<CCSpriteBatchNode> batch = CCSpriteBatchNode::batchNodeWithTexture(texture());
        survivor = sprite(2);
        batch->addChild(survivor, 0);
    }
    expectSelfRendered(survivor);
    // This must not touch the destroyed batch node's atlas.
    survivor->setColor({1, 2, 3});
}

TEST_F(CCSpriteBatchNodeTest, ReorderingMovesTheSubtreeToItsNewSlots) {
    for (int i = 1; i <= 3; ++i) batch_->addChild(sprite(i), 0);
    CCSprite* a = static_cast<CCSprite*>(batch_->getChildByTag(1));
    a->addChild(sprite(10), 1);
    a->setTag(1);
    // a already has z 0 and is first among equal siblings, so its slots do not change.
    batch_->reorderChild(a, 0);
    EXPECT_EQ((Names{1, 10, 2, 3}), order());
    batch_->reorderChild(a, 1);
    // At z 1, a moves behind 2 and 3, and its child 10 moves with it.
    EXPECT_EQ((Names{2, 3, 1, 10}), order());
    EXPECT_EQ(1, a->tag());
    // Below a batched sprite the same way.
    a->addChild(sprite(11), 2);
    // At z -1, 11 moves from after a to just before it, in front of 10's side.
    a->reorderChild(a->getChildByTag(11), -1);
    EXPECT_EQ((Names{2, 3, 11, 1, 10}), order());

    EXPECT_ASSERTION(batch_->reorderChild(nullptr, 0), "Child must be non-nil");
    EXPECT_ASSERTION(batch_->reorderChild(sprite(9), 0), "Child doesn't belong to Sprite");
}

/// One change to a tree of sprites named by numbers (0 names the tree's root).
struct Step {
    // `name` identifies the sprite the step acts on; `z` is used by Add and Reorder.
    enum Kind { Add, Reorder, Remove } kind;
    int name;
    int z = 0;
    int parent = 0;  // for Add
};
Step add(int name, int parent, int z) { return {Step::Add, name, z, parent}; }
Step reorder(int name, int z) { return {Step::Reorder, name, z}; }
Step remove(int name) { return {Step::Remove, name}; }

// A sprite's position comes from its name, so both trees lay out identically, and any slot out of
// order shows up as a pixel where a different sprite overlaps on top.
TEST_F(CCSpriteBatchNodeTest, TheAtlasDrawsEveryTreeAsThePlainNodesWouldAfterAnyChanges) {
    // Each node's children of negative z (in child order, each with its own), then the node, then
    // its other children.
    const struct {
        const char* name;
        std::vector<Step> steps;
        Names expected;
    } cases[] = {
        {"a first child further back than the one before it",
         {add(1, 0, 0), add(10, 1, -1), add(11, 1, -2)},
         {11, 10, 1}},
        {"a first child behind a sibling with children of its own in front",
         {add(1, 0, 0), add(10, 1, -1), add(100, 10, -1), add(101, 10, 1), add(11, 1, -5)},
         {11, 100, 10, 101, 1}},
        {"a child reordered to the front under a sprite brings its subtree",
         {add(1, 0, 0), add(10, 1, -1), add(11, 1, 1), add(110, 11, -3), add(111, 11, 2), reorder(11, -2)},
         {110, 11, 111, 10, 1}},
        {"a child added to the front after another was removed",
         {add(1, 0, 0), add(10, 1, -1), add(11, 1, -3), remove(10), add(12, 1, -2), add(13, 1, -4)},
         {13, 11, 12, 1}},
        {"reordered to the back and to the front again",
         {add(1, 0, 0), add(10, 1, -1), add(11, 1, -2), add(12, 1, 1), reorder(10, 2), reorder(10, -3)},
         {10, 11, 1, 12}},
        {"a sprite arriving with a subtree in front of a sibling's",
         {add(1, 0, 0), add(2, 0, 1), add(20, 2, -1), add(21, 2, -2), reorder(2, -1), add(3, 0, -2)},
         {3, 21, 20, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drains each case's autoreleased objects before the next case starts.
        platform::AutoreleasePool pool;
        // The same tree twice: in the batch node's atlas, and as plain sprites drawing themselves.
        batch_ = CCSpriteBatchNode::batchNodeWithTexture(texture());
        Ref<CCNode> plain = CCNode::node();
        // The same steps are applied to both roots, so the plain node's self-drawn tree is the
        // reference for the batched one.
        for (CCNode* root : {static_cast<CCNode*>(batch_.get()), plain.get()}) {
            root->setPosition({8, 8});
            // Keeps every made sprite alive by name, including removed ones, so later steps can
            // still find them.
            std::map<int, Ref<CCSprite>> named;
            for (const Step& step : c.steps) {
                if (step.kind == Step::Add) {
                    CCSprite* made = sprite(step.name);
                    made->setAnchorPoint({0, 0});
                    // Each a little off its parent, so that every pair overlaps differently.
                    made->setPosition({float(step.name % 7), float(step.name % 3)});
                    named[step.name] = made;
                    (step.parent == 0 ? root : named[step.parent].get())->addChild(made, step.z);
                } else if (step.kind == Step::Reorder) {
                    named[step.name]->parent()->reorderChild(named[step.name], step.z);
                } else {
                    named[step.name]->parent()->removeChild(named[step.name], true);
                }
            }
        }
        EXPECT_EQ(c.expected, order());
        // Clearing to black before each draw keeps the first picture from showing through the
        // second.
        clear(0, 0, 0);
        const testsupport::Pixels batched = drawn(batch_);
        clear(0, 0, 0);
        const testsupport::Pixels drawnAlone = drawn(plain);
        // Every pixel of the two drawings is compared, and all of them must match.
        int differing = 0;
        for (int y = 0; y < batched.height(); ++y)
            for (int x = 0; x < batched.width(); ++x)
                differing += batched.atGL(x, y) != drawnAlone.atGL(x, y);
        EXPECT_EQ(0, differing);
    }
}

TEST_F(CCSpriteBatchNodeTest, ChildrenMustBeSpritesOfTheAtlasTexture) {
    EXPECT_ASSERTION(batch_->addChild(nullptr, 0, 0), "Argument must be non-nil");
    EXPECT_ASSERTION(batch_->addChild(CCNode::node(), 0, 0),
                     "CCSpriteBatchNode only supports CCSprites as children");
    // A small all-white picture, used only to give the sprite below a texture other than the
    // sheet's.
    const auto white = [](unsigned, unsigned) { return Colour{255, 255, 255, 255}; };
    CCTexture2D* other = CCTextureCache::sharedTextureCache()->addImage(
        folder_.write("other.png", testing_support::pngFile(4, 4, white, true)));
    EXPECT_ASSERTION(batch_->addChild(CCSprite::spriteWithTexture(other), 0, 0),
                     "CCSprite is not using the same texture id");
    CCSprite* a = sprite(1);
    batch_->addChild(a, 0);
    // The same rules apply one level down, to a sprite that is already batched.
    EXPECT_ASSERTION(a->addChild(CCNode::node(), 0, 0),
                     "CCSprite only supports CCSprites as children when using CCSpriteBatchNode");
    EXPECT_ASSERTION(a->addChild(CCSprite::spriteWithTexture(other), 0, 0),
                     "CCSprite is not using the same texture id");
    // None of the refused children took a slot.
    EXPECT_EQ((Names{1}), order());

    // A file that cannot be loaded yields no batch node.
    EXPECT_EQ(nullptr, CCSpriteBatchNode::batchNodeWithFile((folder_.path() / "missing.png").string()));
}

TEST_F(CCSpriteBatchNodeTest, TheAtlasGrowsByAThirdUpToWhatSixteenBitIndicesAddress) {
    EXPECT_EQ(29u, batch_->textureAtlas()->capacity());
    // Each step starts from the sprites already added, so 29 fill the default capacity, the 30th
    // grows it to 40 and the 41st to 54. Both steps match (capacity + 1) * 4 / 3 with integer
    // division.
    const struct { unsigned sprites, capacity; } steps[] = {{29, 29}, {30, 40}, {40, 40}, {41, 54}};
    unsigned added = 0;
    for (const auto& step : steps) {
        for (; added < step.sprites; ++added) batch_->addChild(sprite(int(added)), 0);
        EXPECT_EQ(step.capacity, batch_->textureAtlas()->capacity()) << step.sprites << " sprites";
    }

    Ref<CCSpriteBatchNode> big =
        CCSpriteBatchNode::batchNodeWithTexture(texture(), CCTextureAtlas::kMaxCapacity - 2);
    CCSprite* one = sprite(1);
    // Full: the next growth stops at the limit, and the one after that cannot be made.
    big->textureAtlas()->updateQuad(&one->quad(), CCTextureAtlas::kMaxCapacity - 3);
    big->increaseAtlasCapacity();
    EXPECT_EQ(CCTextureAtlas::kMaxCapacity, big->textureAtlas()->capacity());
    EXPECT_ASSERTION(big->increaseAtlasCapacity(),
                     "XXX: SpriteSheet#increaseAtlasCapacity SHALL handle this assert");
}

TEST_F(CCSpriteBatchNodeTest, BatchedQuadsAreComputedInTheBatchNodesSpace) {
    CCSprite* parent = sprite(1);  // 8 x 4
    parent->setPosition({100, 50});
    batch_->addChild(parent, 0);
    CCSprite* child = sprite(2);
    // A zero anchor puts the child's bottom-left corner exactly at its position.
    child->setAnchorPoint({0, 0});
    child->setPosition({8, 4});  // the parent's top-right corner
    parent->addChild(child, 0);
    // Drawing recomputes the dirty quads in the batch node's space.
    batch_->draw();
    const ccV3F_C4B_T2F_Quad* quads = batch_->textureAtlas()->quads();
    // With its default centred anchor, the 8 x 4 parent at (100, 50) starts at (100 - 4, 50 - 2).
    EXPECT_FLOAT_EQ(96, quads[0].bl.vertices.x);
    EXPECT_FLOAT_EQ(48, quads[0].bl.vertices.y);
    // The child's corner is the parent's corner plus (8, 4).
    EXPECT_FLOAT_EQ(104, quads[1].bl.vertices.x);
    EXPECT_FLOAT_EQ(52, quads[1].bl.vertices.y);

    // Turned a quarter clockwise and doubled: the child follows all of it by default...
    parent->setRotation(90);
    parent->setScale(2);
    batch_->draw();
    EXPECT_FALSE(parent->dirty());
    EXPECT_FALSE(child->dirty());
    // The child's offset from the parent's anchor, (8 - 4, 4 - 2), doubles to (8, 4), turns to (4,
    // -8), and lands at (104, 42) from the parent's position.
    EXPECT_NEAR(104, quads[1].bl.vertices.x, 1e-4);
    EXPECT_NEAR(42, quads[1].bl.vertices.y, 1e-4);
    // ...and only the position when it honours the translation alone.
    child->setHonorParentTransform(CC_HONOR_PARENT_TRANSFORM_TRANSLATE);
    // Marked dirty so the next draw recomputes its quad with the new setting.
    child->setDirty(true);
    batch_->draw();
    // Only the parent's position and anchor carry over: 100 - 4 plus the child's 8, and the child
    // keeps its own unscaled width of 8.
    EXPECT_NEAR(100 - 4 + 8, quads[1].bl.vertices.x, 1e-4);
    EXPECT_NEAR(50 - 2 + 4, quads[1].bl.vertices.y, 1e-4);
    EXPECT_NEAR(100 - 4 + 16, quads[1].tr.vertices.x, 1e-4);

    // Hidden sprites, and sprites below hidden ones, leave a quad of zero positions in their slot.
    parent->setVisible(false);
    // The child is visible itself, but its slot is emptied as well because its parent is hidden.
    batch_->draw();
    for (unsigned i : {0u, 1u}) {
        EXPECT_EQ(0, quads[i].tr.vertices.x);
        EXPECT_EQ(0, quads[i].tr.vertices.y);
    }
}

TEST_F(CCSpriteBatchNodeTest, ColourChangesReachTheAtlasAtOnce) {
    CCSprite* a = sprite(1);
    batch_->addChild(a, 0);
    a->setColor({200, 0, 0});
    // No draw happened in between: the quad was changed by the setter alone.
    EXPECT_EQ(200, batch_->textureAtlas()->quads()[0].tl.colors.r);
    a->setOpacity(0);
    EXPECT_EQ(0, batch_->textureAtlas()->quads()[0].tl.colors.a);
}

TEST_F(CCSpriteBatchNodeTest, DrawsEverySpriteInOneAtlasDraw) {
    const Colour black{0, 0, 0, 255};
    CCSprite* upright = CCSprite::spriteWithSpriteFrameName("upright");
    CCSprite* turned = CCSprite::spriteWithSpriteFrameName("turned");
    CCSprite* trimmed = CCSprite::spriteWithSpriteFrameName("trimmed");
    for (CCSprite* s : {upright, turned}) {
        s->setAnchorPoint({0, 0});
        s->setScale(2);
    }
    upright->setPosition({0, 0});
    turned->setPosition({0, 20});
    turned->setFlipX(true);
    batch_->addChild(upright, 0);
    batch_->addChild(turned, 0);
    // A child is drawn by the atlas too (a batched sprite's own draw would fail its assertion).
    trimmed->setAnchorPoint({0, 0});
    // Measured in upright's unscaled space, so its pixels below are scaled by upright's factor of
    // 2.
    trimmed->setPosition({12, 0});  // the trimmed picture lies 8 px in and 5 px up in its box
    upright->addChild(trimmed, 0);
    batch_->setPosition({8, 8});

    // Set beforehand so that any change the draw leaves behind would be visible in the check
    // below.
    glBlendFunc(GL_ONE, GL_ZERO);  // the default blend of the batch node leaves whatever is set
    const testsupport::Pixels pixels = drawn(batch_);
    EXPECT_EQ((std::pair<GLint, GLint>{GL_ONE, GL_ZERO}), blendFunction());
    EXPECT_EQ(testing_support::kTopLeft, pixels.atGL(8 + 2, 8 + 6));
    EXPECT_EQ(testing_support::kBottomRight, pixels.atGL(8 + 14, 8 + 2));
    EXPECT_EQ(testing_support::kTopRight, pixels.atGL(8 + 2, 28 + 6));  // flipped
    EXPECT_EQ(testing_support::kBottomLeft, pixels.atGL(8 + 14, 28 + 2));
    EXPECT_EQ(testing_support::kTopLeft, pixels.atGL(8 + 2 * (12 + 8) + 1, 8 + 2 * (5 + 3) + 1));
    // This pixel lies outside every sprite, so it keeps the clear colour.
    EXPECT_EQ(black, pixels.atGL(8 + 20, 8 + 20));

    // Another blend is set for the draw only.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The batch node's blend differs from the one set before the draw, so restoring it can be
    // checked.
    batch_->setBlendFunc({GL_ONE, GL_ZERO});
    drawn(batch_);
    EXPECT_EQ((std::pair<GLint, GLint>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}), blendFunction());
    expectDrawStateRestored();
}

TEST_F(CCSpriteBatchNodeTest, IndicesRebuiltInAtlasOrder) {
    CCSprite* a = sprite(1);
    batch_->addChild(a, 0);
    a->addChild(sprite(10), -1);
    batch_->addChild(sprite(2), 0);
    // Every index is wrong on purpose, so only the rebuild can make `order()` pass.
    for (platform::Object* s : *batch_->descendants()) static_cast<CCSprite*>(s)->setAtlasIndex(99);
    // The rebuild walks the tree in drawing order from slot 0 and returns the next free index,
    // which is 3 for three sprites.
    EXPECT_EQ(3u, batch_->rebuildIndexInOrder(batch_, 0));
    order();
    // a's subtree holds 10 in slot 0 and a itself in slot 1.
    EXPECT_EQ(0u, batch_->lowestAtlasIndexInChild(a));
    EXPECT_EQ(1u, batch_->highestAtlasIndexInChild(a));
}

TEST_F(CCSpriteBatchNodeTest, OlderNamesAndDescriptions) {
    Ref<CCSpriteBatchNode> sheet = CCSpriteBatchNode::spriteSheetWithTexture(texture(), 3);
    EXPECT_EQ(3u, sheet->textureAtlas()->capacity());
    sheet->setTag(4);
    EXPECT_NE(std::string::npos, sheet->description().find("| Tag = 4>"));
    CCSprite* made = sheet->createSpriteWithRect(CGRectMake(0, 0, 2, 2));
    // The sprite is made ready for this batch node but is not yet added as a child.
    EXPECT_TRUE(made->usesBatchNode());
    EXPECT_EQ(nullptr, made->parent());
}

}  // namespace
}  // namespace nimbrel2d::test
