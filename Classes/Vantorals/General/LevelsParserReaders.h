#pragma once

namespace vantorals {

class LevelBuild;
class LevelFileElement;

// The readers of the level file's structural kinds: bodies, joints and images. Each builds one
// element into the level; LevelsParser::elementKinds calls them in their kind's turn.
void readBodyElement(const LevelFileElement& element, LevelBuild& build);
void readPolyshapeBodyElement(const LevelFileElement& element, LevelBuild& build);
void readBalancerBallsElement(const LevelFileElement& element, LevelBuild& build);
void readImageElement(const LevelFileElement& element, LevelBuild& build);
void readDistanceJointElement(const LevelFileElement& element, LevelBuild& build);
void readRevoluteJointElement(const LevelFileElement& element, LevelBuild& build);

}  // namespace vantorals
