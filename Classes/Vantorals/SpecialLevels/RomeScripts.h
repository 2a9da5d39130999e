#pragma once

#include "Classes/Vantorals/SpecialLevels/ShuttlingPlatform.h"

namespace nimbrel2d {
class CCSprite;
}

namespace vantorals {

/// The first tutorial: the hand, its captions and the dotted line fade once every chain is cut.
class Rome1 : public BasicSpecialLevel {
public:
    PF_FACTORY(Rome1, node);
    void initLevel() override;
    void update() override;

private:
    bool handVisible_ = false;
    nimbrel2d::CCSprite* hints_[4] = {};
};

/// The second tutorial: the first hint goes when the green ball lands; the second shows once the
/// small grey ball has moved, unless the big grey ball dropped first, and goes when it drops.
class Rome2 : public BasicSpecialLevel {
public:
    PF_FACTORY(Rome2, node);
    void initLevel() override;
    void update() override;

private:
    bool greenBallIsDropped_ = false;
    bool smallGreyBallIsMoved_ = false;
    bool bigGreyBallIsDropped_ = false;
    b2Body* greenBallDetector_ = nullptr;
    b2Body* bigGreyBallDetector_ = nullptr;
    b2Body* smallGreyBallDetector_ = nullptr;
    nimbrel2d::CCSprite* firstHint_[2] = {};
    nimbrel2d::CCSprite* secondHint_[2] = {};
};

/// One platform shuttling between two edges.
class Rome8 : public OnePlatformLevel {
public:
    PF_FACTORY(Rome8, node);
    Rome8();
    void initLevel() override;
};

/// A fountain lifting the free balls over it, small ones higher than big ones.
class Rome11 : public BasicSpecialLevel {
public:
    PF_FACTORY(Rome11, node);
    void initLevel() override;
    void update() override;

private:
    b2Body* fountainBody_ = nullptr;
};

/// Two platforms shuttling in opposite directions.
class Rome15 : public BasicSpecialLevel {
public:
    PF_FACTORY(Rome15, node);
    void initLevel() override;
    void update() override;

private:
    ShuttlingPlatform platform1_, platform2_;
};

/// The statue knocked onto its detector earns "Barbarian", once.
class Rome17 : public BasicSpecialLevel {
public:
    PF_FACTORY(Rome17, node);
    void initLevel() override;
    void update() override;

private:
    b2Body* venusBody_ = nullptr;
    b2Body* venusDetector_ = nullptr;
    bool statueWasFall_ = false;
};

}  // namespace vantorals
