// The node's visit and transform against a real GL ES 1.1 context: each node reads back the model-view
// matrix it is drawn with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCGrid.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "tests/support/GLFixture.h"

namespace nimbrel2d {
namespace {

using platform::Ref;
using Log = std::vector<std::string>;

/// Records its draws and the model-view matrix it is drawn with.
class Square : public CCNode {
public:
    PF_NO_FACTORY(Square, node);
    static Square* make(const std::string& name, CGSize size, Log& log) {
        auto* s = new Square(name, log);
        if (!s->init()) return nullptr;
        s->setContentSize(size);
        return autoreleased(s);
    }
    void draw() override {
        log_.push_back(name_ + " draw");
        GLfloat modelView[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        lastModelView.assign(modelView, modelView + 16);
    }
    /// Where a point of this node was drawn on the screen.
    CGPoint drawnAt(CGPoint p) const {
        const std::vector<GLfloat>& m = lastModelView;
        return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
    }
    std::vector<GLfloat> lastModelView;

private:
    Square(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    Log& log_;
};

/// A grid that only records the calls the node makes.
class RecordingGrid : public CCGridBase {
public:
    explicit RecordingGrid(Log& log) : log_(log) {}
    bool active() const override { return active_; }
    void beforeDraw() override { log_.push_back("grid before"); }
    void afterDraw(CCNode*) override { log_.push_back("grid after"); }
    bool active_ = true;

private:
    Log& log_;
};

class NodeDrawTest : public testsupport::HeadlessGLTest {
protected:
    void SetUp() override {
        HeadlessGLTest::SetUp();
        glViewport(0, 0, width_, height_);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, width_, 0, height_, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        CCActionManager::purgeSharedManager();
        CCScheduler::purgeSharedScheduler();
        HeadlessGLTest::TearDown();
    }

    Square* square(const std::string& name, CGSize size) { return Square::make(name, size, log); }

    Log log;
};

void expectPoint(CGPoint expected, CGPoint actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4) << what;
}

TEST_F(NodeDrawTest, TransformsPlaceWhatIsDrawn) {
    CCNode* root = CCNode::node();
    root->setPosition({10, 5});
    Square* scaled = square("scaled", {10, 10});
    scaled->setPosition({20, 20});
    scaled->setScale(2);
    root->addChild(scaled);
    Square* turned = square("turned", {20, 10});
    turned->setPosition({0, 35});
    turned->setRotation(90);
    root->addChild(turned);
    glTranslatef(1, 2, 0);  // whatever the caller set up stays underneath
    root->visit();

    expectPoint({31, 27}, scaled->drawnAt({0, 0}), "scaled corner");
    expectPoint({51, 47}, scaled->drawnAt({10, 10}), "scaled far corner");
    expectPoint({11, 42}, turned->drawnAt({0, 0}), "turned corner");
    expectPoint({21, 22}, turned->drawnAt({20, 10}), "turned clockwise");
    const CGPoint drawn = turned->drawnAt({20, 10});
    expectPoint(turned->convertToWorldSpace({20, 10}), {drawn.x - 1, drawn.y - 2}, "as converted");

    // The matrix stack is left as it was.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(1, m[12]);
    EXPECT_EQ(2, m[13]);
}

TEST_F(NodeDrawTest, NegativeChildrenGoUnderTheParentAndOthersOver) {
    Square* parent = square("parent", {40, 40});
    parent->addChild(square("over", {20, 60}), 1);
    parent->addChild(square("under", {60, 20}), -1);
    parent->addChild(square("level", {60, 20}), 0);
    parent->addChild(square("deep under", {60, 20}), -5);
    Square* hidden = square("hidden", {64, 64});
    hidden->setVisible(false);
    hidden->addChild(square("under hidden", {64, 64}));
    parent->addChild(hidden, 2);
    parent->visit();
    EXPECT_EQ((Log{"deep under draw", "under draw", "parent draw", "level draw", "over draw"}), log);
}

TEST_F(NodeDrawTest, DepthAnchorAndCamera) {
    Square* s = square("s", {10, 10});
    s->setAnchorPoint({0.5f, 0.5f});
    s->setPosition({32, 32});
    s->setVertexZ(7);
    s->visit();
    // Drawn in its own space: the lower-left corner lands half the size before the position.
    EXPECT_EQ((std::vector<GLfloat>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 27, 27, 7, 1}), s->lastModelView);

    // An unchanged camera applies nothing; a moved one looks from its eye.
    s->camera();
    s->visit();
    EXPECT_EQ(27, s->lastModelView[12]);
    s->camera()->setEyeX(0, 0, 1);
    s->camera()->setCenterX(0, 0, 0);
    s->camera()->setUpX(1, 0, 0);
    s->visit();
    EXPECT_NE(1, s->lastModelView[0]);
}

TEST_F(NodeDrawTest, AnActiveGridWrapsTheSubtree) {
    CCNode* root = CCNode::node();
    root->setPosition({5, 6});
    Square* s = square("s", {4, 4});
    s->setPosition({10, 10});
    root->addChild(s);
    s->addChild(square("child", {1, 1}));
    auto grid = Ref<RecordingGrid>::adopt(new RecordingGrid(log));
    s->setGrid(grid);
    s->visit();
    EXPECT_EQ((Log{"grid before", "s draw", "child draw", "grid after"}), log);
    // Visited alone, the node still got its ancestors' transform for the capture.
    EXPECT_EQ(15, s->lastModelView[12]);
    EXPECT_EQ(16, s->lastModelView[13]);

    log.clear();
    grid->active_ = false;
    s->visit();
    EXPECT_EQ((Log{"s draw", "child draw"}), log);
    EXPECT_EQ(10, s->lastModelView[12]);
}

}  // namespace
}  // namespace nimbrel2d
