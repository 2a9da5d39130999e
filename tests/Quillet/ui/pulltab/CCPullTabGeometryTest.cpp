/*
 * Checks the pull tab's geometry functions against tables of expected numbers. The functions cover
 * the slide for each state, edge and orientation, the page transform, the keyboard lift, the reach
 * probe and its squish, and the rewrite of a secure link into its tabbed-view form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quillet/ui/pulltab/CCPullTabGeometry.h"
#include "Quillet/ui/pulltab/CCPullTabViewController.h"
#include "platform/foundation/GeometryStrings.h"

namespace {

using namespace quillet::pulltab;
using platform::CGPoint;

// Adding +0.0f turns a negative zero into a positive one, so an offset that comes out as -0 still
// prints as "0".
std::string point(CGPoint p) { return platform::NSStringFromCGPoint({p.x + 0.0f, p.y + 0.0f}); }

TEST(CCPullTabGeometryTest, EachStateSlidesOutOfItsEdgeByItsDistance) {
    struct Case {
        int edge;
        int orientation;
        std::vector<std::string> offsets;  // states 0 to 3, the banner without a row ready
    };
    // Each edge slides along its own axis: edge 0 along +y, 1 along +x, 2 along -y and 3 along -x.
    // States 1 and 2 move 25 and 84 points. State 3 moves 354 or 320 points depending on the
    // orientation; for example, edge 0 in orientation 1 gives 354 and in orientation 3 gives 320.
    const Case cases[] = {
        {0, 1, {"{0, 0}", "{0, 25}", "{0, 84}", "{0, 354}"}},
        {0, 3, {"{0, 0}", "{0, 25}", "{0, 84}", "{0, 320}"}},
        {1, 1, {"{0, 0}", "{25, 0}", "{84, 0}", "{320, 0}"}},
        {1, 4, {"{0, 0}", "{25, 0}", "{84, 0}", "{354, 0}"}},
        {2, 2, {"{0, 0}", "{0, -25}", "{0, -84}", "{0, -354}"}},
        {2, 3, {"{0, 0}", "{0, -25}", "{0, -84}", "{0, -320}"}},
        {3, 0, {"{0, 0}", "{-25, 0}", "{-84, 0}", "{-320, 0}"}},
        {3, 3, {"{0, 0}", "{-25, 0}", "{-84, 0}", "{-354, 0}"}},
    };
    for (const Case& c : cases) {
        for (int state = 0; state < 4; ++state) {
            EXPECT_EQ(point(outwardOffset(c.edge, slideForState(state, c.edge, c.orientation, std::nullopt))),
                      c.offsets[state])
                << "edge " << c.edge << " orientation " << c.orientation << " state " << state;
        }
    }
}

TEST(CCPullTabGeometryTest, TheBannerFollowsItsRowUpToTheFullSlide) {
    // Without a row height the banner slides 84 points. A 40-point row gives 74, and a 400-point
    // row is held to 354.
    EXPECT_FLOAT_EQ(slideForState(kBanner, 0, 1, std::nullopt), 84);
    EXPECT_FLOAT_EQ(slideForState(kBanner, 0, 1, 400.0f), 354);
    EXPECT_FLOAT_EQ(slideForState(kBanner, 0, 1, 40.0f), 74);
    EXPECT_FLOAT_EQ(slideForState(kBanner, 0, 3, 354.0f), 354);
}

TEST(CCPullTabGeometryTest, PageTransformsByEdgeAndOrientation) {
    struct Case {
        int edge, orientation;
        bool shown;
        platform::CGAffineTransform expected;
    };
    // A hidden page is translated by the full slide, such as 354 or -354, while a shown one is
    // scaled and shifted less. Edge 2 when shown and the unknown edge 7 both give the identity.
    const Case cases[] = {
        {0, 1, true, {1, 0, 0, 1, 0, 34}},
        {0, 1, false, {1, 0, 0, 1, 0, 354}},
        {0, 3, true, {1, 0, 0, 0.9f, 0, 0.9f * 16.000004f}},
        {1, 4, false, {1, 0, 0, 1, 354, 0}},
        {1, 1, true, {0.92f, 0, 0, 1, 0.92f * 15.599995f, 0}},
        {2, 2, true, platform::CGAffineTransformIdentity},
        {3, 3, false, {1, 0, 0, 1, -354, 0}},
        {3, 1, true, {0.92f, 0, 0, 1, 0.92f * -20.599995f, 0}},
        {7, 1, false, platform::CGAffineTransformIdentity},
    };
    for (const Case& c : cases) {
        const platform::CGAffineTransform t = pageTransform(c.edge, c.orientation, c.shown);
        SCOPED_TRACE("edge " + std::to_string(c.edge) + " orientation " + std::to_string(c.orientation));
        EXPECT_FLOAT_EQ(t.a, c.expected.a);
        EXPECT_FLOAT_EQ(t.d, c.expected.d);
        // The expected shifts are float products such as 0.92f * 15.599995f, so they are compared
        // within 1e-4 rather than exactly.
        EXPECT_NEAR(t.tx, c.expected.tx, 1e-4);
        EXPECT_NEAR(t.ty, c.expected.ty, 1e-4);
    }
}

TEST(CCPullTabGeometryTest, KeyboardLiftAndTheSquishProbeCaps) {
    EXPECT_FLOAT_EQ(keyboardLift(false, 2, 3), 81);
    EXPECT_FLOAT_EQ(keyboardLift(false, 0, 1), 130);
    EXPECT_FLOAT_EQ(keyboardLift(true, 0, 3), 350);
    EXPECT_FLOAT_EQ(keyboardLift(true, 0, 1), 262);
    EXPECT_FLOAT_EQ(keyboardLift(true, 3, 4), 125);
    EXPECT_FLOAT_EQ(keyboardLift(true, 1, 1), 0);
    EXPECT_FLOAT_EQ(keyboardLift(true, 2, 3), 0);

    // A window 480 points high probed from y 400: 405, 415, 430, 450, 475 are in, 505 is out.
    const auto window = [](CGPoint p) { return p.y < 480; };
    // Probing from y 400 gives 25. From y 500 the first probe, at 505, is already outside the
    // window, which gives -5.
    EXPECT_FLOAT_EQ(reachBelow({160, 400}, window), 25);
    EXPECT_FLOAT_EQ(reachBelow({160, 500}, window), -5);
    EXPECT_FLOAT_EQ(squishForReach(-5, 3), 81) << "a first point outside gives the landscape cap";
    EXPECT_FLOAT_EQ(squishForReach(-5, 1), 32) << "and the portrait one";
    // A reach of 25 in portrait squishes by 7, and a reach of 100 needs no squish.
    EXPECT_FLOAT_EQ(squishForReach(25, 1), 7);
    EXPECT_FLOAT_EQ(squishForReach(100, 1), 0);
}

TEST(CCPullTabGeometryTest, ASecureLinkAsksForItsTabbedView) {
    using quillet::CCPullTabViewController;
    // Only https links are rewritten. The flag is added with "&" when the link already has a "?"
    // and with "?" when it has none. An http link, a redirect carrying another https address, and
    // a custom-scheme link all give no link.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"https://s.test/a.cuid?x=1", "https://s.test/a.cuid?x=1&inTabbedView=1"},
        {"https://s.test/a.cuid", "https://s.test/a.cuid?inTabbedView=1"},
        {"https://s.test/a.cuid?x=1?y=2", "https://s.test/a.cuid?x=1?y=2&inTabbedView=1"},
        {"http://s.test/a.cuid", std::nullopt},
        {"https://s.test/r?to=https://other.test/", std::nullopt},
        {"quillet://activateui", std::nullopt},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(CCPullTabViewController::tabbedViewLink(link), expected) << link;
}

}  // namespace
