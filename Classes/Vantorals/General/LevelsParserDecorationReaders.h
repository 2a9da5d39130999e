#pragma once

namespace vantorals {

class LevelBuild;
class LevelFileElement;

/// A `specialAnim` element: the decoration of its "type" at its place, turned and scaled when it
/// says so, at its "deep" (0 means 20).
void readSpecialAnimElement(const LevelFileElement& element, LevelBuild& build);

}  // namespace vantorals
