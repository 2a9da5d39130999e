#pragma once

namespace vantorals {

class LevelBuild;
class LevelFileElement;

// The readers of the level file's game objects: balls, amphoras, diamonds and mechanisms. Each
// builds one element into the level; LevelsParser::elementKinds calls them in their kind's turn.
void readVantoralElement(const LevelFileElement& element, LevelBuild& build);
void readAmphoraElement(const LevelFileElement& element, LevelBuild& build);
void readDiamondElement(const LevelFileElement& element, LevelBuild& build);
void readDiamondMovLinElement(const LevelFileElement& element, LevelBuild& build);
void readDiamondMovRoundElement(const LevelFileElement& element, LevelBuild& build);
void readCannonElement(const LevelFileElement& element, LevelBuild& build);
void readCrossbowElement(const LevelFileElement& element, LevelBuild& build);
void readBalloonElement(const LevelFileElement& element, LevelBuild& build);
void readTrampolineElement(const LevelFileElement& element, LevelBuild& build);
void readCatapultElement(const LevelFileElement& element, LevelBuild& build);

}  // namespace vantorals
