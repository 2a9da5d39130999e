#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/Classes/ScriptFixture.h"

namespace vantorals::test {

/// A platform body (level units) the bonus scripts move; kinematic, so only the script moves it.
inline std::string platformBody(const std::string& name, int x, int y, const std::string& picture = "") {
    return "<body name=\"" + name + "\" type=\"kinematic\" shapeForm=\"Box\" x=\"" + std::to_string(x) +
           "\" y=\"" + std::to_string(y) + "\" width=\"100\" height=\"20\"" +
           (picture.empty() ? "" : " userData=\"" + picture + "\"") + "/>";
}

/// A marker a button stands on: a small sensor nothing collides with.
inline std::string markerBody(const std::string& name, int x, int y) {
    return "<body name=\"" + name + "\" shapeForm=\"Box\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y) + "\" width=\"10\" height=\"10\" isSensor=\"true\" maskBits=\"0\"/>";
}

/// A bonus level of the stem with `platforms` platforms ("platform1"...) spread over the screen and
/// the button markers the script of that stem uses.
ScriptLevel bonusLevel(const std::string& stem, int platforms, std::initializer_list<const char*> markers,
                       const std::string& platformPicture = "");

/// BonusLevel5: its platform and marker, a candle resting on its detector from the start (so the fuse
/// is lit in the first frame), the fireworks detector with a heavy ball on each side of its middle,
/// another ball on a floor of its own, and the pictures and fireworks the script shows.
ScriptLevel candleLevel(const std::string& candlePicture = "Candle.png");

/// The ten bonus levels in order, each with every name its script uses.
std::vector<ScriptLevel> allBonusLevels();

/// The node's children of the class, in drawing order.
template <class T>
std::vector<T*> childrenOf(nimbrel2d::CCNode* node) {
    std::vector<T*> found;
    nimbrel2d::CCArray* children = node->children();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        if (auto* child = dynamic_cast<T*>(children->objectAtIndex(i))) found.push_back(child);
    }
    return found;
}

}  // namespace vantorals::test
