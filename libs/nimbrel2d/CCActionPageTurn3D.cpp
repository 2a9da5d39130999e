#include "libs/nimbrel2d/CCActionPageTurn3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nimbrel2d {

void CCPageTurn3D::update(ccTime t) {
    // The page rolls around a cone whose apex starts below the bottom edge and falls faster after
    // a quarter of the time.
    const float late = std::max(0.0f, t - 0.25f);
    const float ay = -100 - 500 * late * late;
    const float theta = std::numbers::pi_v<float> / 2 * (1 - std::sqrt(t));
    const float sinTheta = std::sin(theta), cosTheta = std::cos(theta);
    changeVertices([&](int, int, ccVertex3F& p) {
        const float R = std::hypot(p.x, p.y - ay);
        if (sinTheta == 0) {
            // Turned over completely: the page lies along its left edge.
            p = {0, R + ay, 0.5f};
            return;
        }
        const float r = R * sinTheta;
        const float alpha = std::asin(p.x / R);
        const float beta = alpha / sinTheta;
        const float cosBeta = std::cos(beta);
        p.x = double(beta) <= std::numbers::pi ? r * std::sin(beta) : 0;
        p.y = R + ay - r * (1 - cosBeta) * sinTheta;
        // Never behind the screen's plane.
        p.z = std::max(0.5f, r * (1 - cosBeta) * cosTheta / 7);
    });
}

}  // namespace nimbrel2d
