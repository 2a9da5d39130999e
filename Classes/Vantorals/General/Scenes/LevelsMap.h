#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Classes/Vantorals/General/Scenes/PanelBonusLevels.h"
#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {
class CCLabelTTF;
class CCMenu;
class CCScene;
}  // namespace nimbrel2d

namespace vantorals {

/// The map of the rooms: Rome, Vikings and Inca with their diamonds out of 40, the bonus room, and
/// the totals at the bottom. A room whose diamond threshold was reached (or that a skipped level
/// asked for) opens with particles when the map has come in, once; the bonus room opens with a
/// gift or all 120 diamonds, and until then a tap on it offers the social service's gifting page.
class LevelsMap : public nimbrel2d::CCLayer {
public:
    PF_FACTORY(LevelsMap, node);
    static nimbrel2d::CCScene* scene();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void buttonRomeOnTap(platform::Object* sender);
    void buttonVikingsOnTap(platform::Object* sender);
    void buttonIncaOnTap(platform::Object* sender);
    void bonusLevelsOnTap(platform::Object* sender);
    void backButtonCallback(platform::Object* sender);
    void onYesTap(platform::Object* sender);
    void onNoTap(platform::Object* sender);
    void goToTheRoom();
    void hidePanelBonusLevels();

    void scaleUpStart();
    void scaleUpCompleted();
    void scaleDownCompleted();
    void delayScaling(nimbrel2d::ccTime dt);

    /// Lays an icon and its label out on one line, centred between two edges.
    void alignRoomDiamondsInfo(nimbrel2d::CCSprite* icon, nimbrel2d::CCLabelTTF* label, float leftEdge,
                               float rightEdge);

    nimbrel2d::CCMenu* menu() const { return menu_; }
    nimbrel2d::CCMenu* menuBack() const { return menuBack_; }
    PanelBonusLevels* panelBonusLevels() const { return panelBonusLevels_.get(); }

protected:
    ~LevelsMap() override;

private:
    /// One of the two rooms that open by diamonds.
    struct LockedRoom {
        const char* name;
        platform::CGPoint position;
        float leftEdge, rightEdge;
        int threshold;
        bool mustBeUnlocked;
        float particlesX;
    };
    std::vector<LockedRoom> lockedRooms() const;
    /// The room is closed but may open now.
    static bool isDue(const LockedRoom& room);
    void addClosedRoom(const LockedRoom& room);
    /// The icon and "%d/40" of a civilization, added at z 30 and laid out between the edges.
    std::pair<nimbrel2d::CCSprite*, nimbrel2d::CCLabelTTF*> addRoomDiamondsInfo(
        const std::string& civilization, float leftEdge, float rightEdge);
    void openRoom(const LockedRoom& room);
    void addBottomBar();
    void leaveTheSocialService();
    /// The gift flag, set first when the three civilizations hold all 120 diamonds.
    static bool checkGiftByDiamonds();

    nimbrel2d::CCMenu* menu_ = nullptr;
    nimbrel2d::CCMenu* menuBack_ = nullptr;
    nimbrel2d::CCSprite* bonusLevelsBtnImage_ = nullptr;
    platform::Ref<PanelBonusLevels> panelBonusLevels_;
    std::vector<platform::Ref<nimbrel2d::CCSprite>> arrDisappSprites_;
    platform::CGPoint vikingsButtonPos_;
    platform::CGPoint incaButtonPos_;
    float initY_ = 0;
};

}  // namespace vantorals
