#pragma once

#include "Classes/Vantorals/General/Scenes/ScreenGraphics.h"

namespace vantorals {

/// The screen switches' graphics sets and level selection, from the game's state service.
class GameScreenGraphics : public ScreenGraphics {
public:
    void initLoadGraphicsAndSounds() override;
    void loadMenuGraphics() override;
    void removeMenuGraphics() override;
    void loadLevelMapGraphics() override;
    void removeLevelMapGraphics() override;
    void loadGameGraphics() override;
    void removeGameGraphics() override;
    void purgeAllGraphicsFromCache() override;
    bool selectedLevelIsFirstOfRome() const override;
};

}  // namespace vantorals
