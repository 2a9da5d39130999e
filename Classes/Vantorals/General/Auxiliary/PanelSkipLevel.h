#pragma once

#include "Classes/Vantorals/General/Auxiliary/LevelOverlay.h"
#include "libs/nimbrel2d/CCLayer.h"

namespace nimbrel2d {
class CCMenu;
}

namespace vantorals {

class GameLevel;

/// The offer to skip a level with the gem of unlimited skips: it slides up from below, pauses the
/// game, and on Yes opens the next level and moves on as the level-complete panel's Next does; No
/// closes it.
class PanelSkipLevel : public nimbrel2d::CCLayer, public LevelOverlay {
public:
    PF_FACTORY(PanelSkipLevel, node);

    bool init() override;
    void show() override;
    /// The game runs again (the level removes the panel).
    void hide() override;
    void blockAfterAppearing();
    /// The gem and the four lines of the offer, in their own layer.
    void addOfferUseMagicGemText();

    void onYesTap(platform::Object* sender);
    void onNoTap(platform::Object* sender);

    nimbrel2d::CCMenu* menu() const { return menu_; }

private:
    GameLevel* level() const;

    nimbrel2d::CCMenu* menu_ = nullptr;
    nimbrel2d::CCLayer* labelLayer_ = nullptr;
    int buttonsDeltaY_ = 0;
};

}  // namespace vantorals
