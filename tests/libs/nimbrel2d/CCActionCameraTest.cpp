/*
 * Tests CCOrbitCamera, which moves a node's camera eye over a sphere around the camera centre.
 * Over the action's duration, the radius, the angle from the z axis and the angle around it each
 * run from a start value by a delta. The fixture puts the centre at (1, 2, 3) and reads the eye
 * after each tick. Radii are multiples of the default eye distance, so kTenPoints places the eye
 * 10 points from the centre.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "libs/nimbrel2d/CCActionCamera.h"
#include "libs/nimbrel2d/CCCamera.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;
using Eye = std::array<float, 3>;

/// A radius of this many default eye distances puts the eye 10 points from the centre.
const float kTenPoints = 10 / CCCamera::getZEye();

class OrbitCameraTest : public ActionTestBase {
protected:
    // Keeping the centre off the origin shows that the eye is placed relative to it.
    OrbitCameraTest() { node->camera()->setCenterX(1, 2, 3); }

    Eye eye() {
        Eye e;
        node->camera()->eyeX(&e[0], &e[1], &e[2]);
        return e;
    }
    std::vector<Eye> eyes(CCAction* action) {
        // With the default steps on a 2 s action, the eye is sampled at t 0, 0.5 and 1.
        return runSampling(action, [this] { return eye(); });
    }
    static void expectEyes(const std::vector<Eye>& expected, const std::vector<Eye>& seen, const char* what) {
        ASSERT_EQ(expected.size(), seen.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(expected[i][k], seen[i][k], 1e-4) << what << " sample " << i;
    }
};

TEST_F(OrbitCameraTest, TheEyeTurnsOnASphereAroundTheCentre) {
    // At 45° the eye is 10 · sin 45° ≈ 7.071 along each of the two axes it lies between.
    const float h = 10 * std::sqrt(0.5f);
    struct Case {
        const char* name;
        float radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX;
        std::vector<Eye> expected;
    };
    // In the first case the angle from the z axis goes from 0 to 90. The eye starts straight above
    // the centre at (1, 2, 13), passes (1 + h, 2, 3 + h) at 45°, and ends on the x side at (11, 2,
    // 3). In the last case the radius shrinks from 10 to 5 points: z 13, 10.5, 8.
    const Case cases[] = {
        {"down from the z axis", kTenPoints, 0, 0, 90, 0, 0, {{1, 2, 13}, {1 + h, 2, 3 + h}, {11, 2, 3}}},
        {"around the z axis", kTenPoints, 0, 90, 0, 0, 90, {{11, 2, 3}, {1 + h, 2 + h, 3}, {1, 12, 3}}},
        {"closing in", kTenPoints, -kTenPoints / 2, 0, 0, 0, 0, {{1, 2, 13}, {1, 2, 10.5f}, {1, 2, 8}}},
    };
    for (const Case& c : cases) {
        CCOrbitCamera* orbit = CCOrbitCamera::actionWithDuration(2, c.radius, c.deltaRadius, c.angleZ,
                                                                 c.deltaAngleZ, c.angleX, c.deltaAngleX);
        expectEyes(c.expected, eyes(orbit), c.name);
        auto copy = Ref<CCOrbitCamera>::adopt(orbit->copy());
        // The copy must follow the same path, because each run starts from the same camera state.
        expectEyes(c.expected, eyes(copy), c.name);
    }
}

TEST_F(OrbitCameraTest, SphericalCoordinatesOfTheEye) {
    // At half way the angle around z is 270 / 2 = 135°, and the eye lies at (1 − h, 2 + h, 3).
    CCOrbitCamera* orbit = CCOrbitCamera::actionWithDuration(2, kTenPoints, 0, 90, 0, 0, 270);
    node->onEnter();
    node->runAction(orbit);
    tick(0);
    tick(1);  // half way the eye is at (1 − h, 2 + h, 3): past the y axis, level with the centre
    float radius = 0, zenith = 0, azimuth = 0;
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    // The radius comes back in the same units the action was given, so it equals kTenPoints.
    EXPECT_NEAR(1, radius / kTenPoints, 1e-5);
    EXPECT_NEAR(M_PI / 2, zenith, 1e-5);
    // The azimuth is 135° = 3π/4, and the zenith 90° = π/2, which matches the eye being level with
    // the centre.
    EXPECT_NEAR(M_PI * 3 / 4, azimuth, 1e-5);
}

TEST_F(OrbitCameraTest, TheReversePlaysACopyBackwards) {
    CCOrbitCamera* orbit = CCOrbitCamera::actionWithDuration(2, kTenPoints, 0, 0, 90, 0, 0);
    // The reverse is a CCReverseTime wrapped around a copy, so it plays the path from the end back
    // to the start.
    CCActionInterval* back = orbit->reverse();
    EXPECT_EQ("CCReverseTime", back->className());
    EXPECT_EQ(2, back->duration());
    expectEyes({{11, 2, 3}, {1 + 10 * std::sqrt(0.5f), 2, 3 + 10 * std::sqrt(0.5f)}, {1, 2, 13}}, eyes(back),
               "reverse");
    // Only the copy inside the reverse ran, so the original never got a target.
    EXPECT_EQ(nullptr, orbit->originalTarget());  // the action itself never ran
}

}  // namespace
}  // namespace nimbrel2d::test
