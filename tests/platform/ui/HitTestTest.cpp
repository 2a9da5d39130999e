/*
 * Checks View::hitTest against hiding, alpha, user interaction, pointInside, stacking order,
 * transforms and bounds origins. Each table case builds a fresh Scene, applies one change, and
 * compares the result with a pointer-to-member naming the expected view. LeftHalfView narrows
 * pointInside to its left half, so subviews outside that half are unreachable even where their
 * frames cover the point.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/View.h"
#include "tests/platform/ui/TurnedHost.h"

namespace platform::ui {
namespace {

/// Takes touches only in its left half, as a tab hanging off a larger view would.
class LeftHalfView : public View {
public:
    using View::View;
    bool pointInside(CGPoint point, Event*) override {
        // The test uses bounds-relative coordinates, so for the 100-wide panel only x < 50 counts
        // as inside.
        return CGRectContainsPoint(CGRectMake(0, 0, bounds().size.width / 2, bounds().size.height), point);
    }
};

TEST(HitTest, FollowsVisibilityInteractionAndPointInside) {
    // Subviews added later stand in front, so front is above cover.
    struct Scene {
        Ref<View> root = makeRef<View>(CGRectMake(0, 0, 200, 200));
        Ref<View> panel = makeRef<LeftHalfView>(CGRectMake(0, 0, 100, 100));
        Ref<View> button = makeRef<View>(CGRectMake(10, 10, 20, 20));
        Ref<View> overhang = makeRef<View>(CGRectMake(60, 60, 80, 80));  // beyond the panel's half
        Ref<View> cover = makeRef<View>(CGRectMake(0, 150, 200, 50));
        Ref<View> front = makeRef<View>(CGRectMake(100, 160, 50, 30));
        Scene() {
            root->addSubview(panel);
            panel->addSubview(button);
            panel->addSubview(overhang);
            root->addSubview(cover);
            root->addSubview(front);
        }
    };
    const struct {
        const char* name;
        std::function<void(Scene&)> change;
        CGPoint point;
        // A member pointer resolves against each newly built scene; nullptr means no view is hit.
        Ref<View> Scene::*expected;
    } cases[] = {
        {"the button", [](Scene&) {}, {15, 15}, &Scene::button},
        {"hidden", [](Scene& s) { s.button->setHidden(true); }, {15, 15}, &Scene::panel},
        {"alpha 0.005 is passed over", [](Scene& s) { s.button->setAlpha(0.005f); }, {15, 15}, &Scene::panel},
        {"alpha 0.01 takes touches", [](Scene& s) { s.button->setAlpha(0.01f); }, {15, 15}, &Scene::button},
        {"interaction off",
         [](Scene& s) { s.button->setUserInteractionEnabled(false); },
         {15, 15},
         &Scene::panel},
        {"a hidden parent hides its subtree",
         [](Scene& s) { s.panel->setHidden(true); },
         {15, 15},
         &Scene::root},
        {"outside the panel's half, its subview is not reached", [](Scene&) {}, {70, 70}, &Scene::root},
        {"inside the half, the subview is", [](Scene&) {}, {45, 70}, &Scene::panel},
        {"inside the half, over the subview",
         [](Scene& s) { s.overhang->setFrame(CGRectMake(30, 60, 80, 80)); },
         {45, 70},
         &Scene::overhang},
        {"front-most first", [](Scene&) {}, {120, 170}, &Scene::front},
        {"the one behind when the front one lets go",
         [](Scene& s) { s.front->setUserInteractionEnabled(false); },
         {120, 170},
         &Scene::cover},
        {"outside the root", [](Scene&) {}, {250, 10}, nullptr},
    };
    // Alpha 0.005 is passed over while 0.01 is hit. At (70, 70) the panel rejects the point (70 >=
    // 50), so the overhang at 60..140 is never tried and root answers. At (45, 70) the original
    // overhang does not reach, but once moved to x 30 it does.
    for (const auto& c : cases) {
        Scene scene;
        c.change(scene);
        View* expected = c.expected ? (scene.*c.expected).get() : nullptr;
        EXPECT_EQ(expected, scene.root->hitTest(c.point, nullptr)) << c.name;
    }
}

TEST(HitTest, AFullSizeButtonAtAlphaZeroInFrontLeavesTheTapsToThePage) {
    auto root = makeRef<View>(CGRectMake(0, 0, 320, 480));
    auto page = makeRef<View>(root->bounds());
    auto dimming = makeRef<View>(root->bounds());
    // The dimming view covers all of root but, at alpha 0, is passed over, so the page behind it
    // is hit.
    dimming->setAlpha(0);
    root->addSubview(page);
    root->addSubview(dimming);
    EXPECT_EQ(page.get(), root->hitTest(CGPointMake(100, 100), nullptr));
}

TEST(HitTest, GoesThroughTransformsAndBoundsOrigins) {
    auto root = makeRef<View>(CGRectMake(0, 0, 768, 1024));
    auto host = testsupport::addTurnedHost(root, testsupport::kQuarterTurn);
    auto scroller = makeRef<View>(CGRectMake(0, 0, 400, 400));
    // A bounds origin at y 100 scrolls the content up by 100, so the row's content y 150..200 sits
    // at 50..100 in the scroller.
    scroller->setBounds(CGRectMake(0, 100, 400, 400));
    host->addSubview(scroller);
    auto row = makeRef<View>(CGRectMake(0, 150, 400, 50));
    scroller->addSubview(row);
    // Host point (10, 60) is on the scrolled row; in the window it is (768 - 60, 10).
    EXPECT_EQ(row.get(), root->hitTest(CGPointMake(708, 10), nullptr));
    // Window (758, 10) maps to host (10, 10), which is content y 110, above the row's 150, so the
    // scroller itself is hit.
    EXPECT_EQ(scroller.get(), root->hitTest(CGPointMake(758, 10), nullptr));
}

}  // namespace
}  // namespace platform::ui
