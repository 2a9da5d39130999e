#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace vantorals {

/// Sprites and frame animations of the shared sprite-frame cache for the game's decorations. A frame
/// missing from the cache is logged and left out: a decoration without its picture is never fatal.
class FrameAnimations {
public:
    /// Frame numbers from `first` to `last`, counting down when `last` is smaller.
    static std::vector<int> numbers(int first, int last);
    /// The runs one after another.
    static std::vector<int> numbers(std::initializer_list<std::pair<int, int>> runs);

    /// A sprite showing the cached frame, or nullptr when the cache has no such frame.
    static nimbrel2d::CCSprite* spriteOfFrame(const std::string& frameName);
    /// The animation `name` of the frames `pattern` (printf form with one %d) for the numbers.
    static nimbrel2d::CCAnimation* animation(const std::string& name, float delay, const std::string& pattern,
                                             const std::vector<int>& frameNumbers);
    /// Plays the animation on the sprite over and over, each pass ending on the sprite's first frame.
    static void loop(nimbrel2d::CCSprite* sprite, nimbrel2d::CCAnimation* animation);
};

}  // namespace vantorals
