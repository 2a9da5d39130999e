#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/LevelPieces.h"
#include "libs/nimbrel2d/CCSelectors.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"

class b2Body;

namespace nimbrel2d {
class CCParticleSystemQuad;
class CCSprite;
}

namespace vantorals {

class TouchButton;

/// A body that button presses send between two edges (metres; x for a horizontal move, y for a
/// vertical one); the base update stops it on the edge it passes.
struct MovedBodyStruct {
    enum MoveType { kHorizontal = 1, kVertical = 2 };
    enum Direction { kTowardSecondEdge = 1, kTowardFirstEdge = 2 };

    int moveType = kHorizontal;
    b2Body* body = nullptr;
    float speed = 0;
    /// An edge of exactly 0 stands for the body's coordinate when it is registered.
    float firstEdge = 0;
    float secondEdge = 0;
    int direction = kTowardSecondEdge;
};

/// The base of the per-level scripts: bodies and sprites by name (a missing one is logged once and
/// then left out, so the level still plays), contact tests, placing at 32 points per metre,
/// button-moved bodies and shuttling platforms. Scripts run after the world step, where bodies
/// may change type and place.
class BasicSpecialLevel : public LevelScript {
public:
    PF_FACTORY(BasicSpecialLevel, node);
    void initLevel() override {}
    /// Keeps each moved body within its edges.
    void update() override;

    /// The level's body of that name, or null (logged once per name).
    b2Body* getBodyByName(const std::string& name);
    /// A new sprite of the sprite frame, or null (logged once per name).
    nimbrel2d::CCSprite* spriteWithFrame(const std::string& frameName);
    /// The sprite a body shows, or null (logged once per body name).
    nimbrel2d::CCNode* spriteOfBody(b2Body* body);
    /// A sprite of the frame added to the level at the position (layer points) and z, or null.
    nimbrel2d::CCSprite* addSprite(const std::string& frameName, platform::CGPoint position, int z,
                                   float scale = 1);
    /// A particle system from the file, not yet shown, or null (logged once per file).
    nimbrel2d::CCParticleSystemQuad* particleWithFile(const std::string& file);
    /// A button of the type ("leftRight", "upDown") at the position (layer points), added to the
    /// level above the play at z 300, calling the handler on this script; null when it cannot be
    /// made (logged).
    TouchButton* addTouchButton(const std::string& type, platform::CGPoint position,
                                nimbrel2d::SEL_MenuHandler handler);
    /// The same on the named marker body, at 32 points per metre.
    TouchButton* addTouchButtonOn(const std::string& type, const std::string& markerName,
                                  nimbrel2d::SEL_MenuHandler handler);
    /// Half-second fades of the sprites that exist.
    static void fadeOut(std::initializer_list<nimbrel2d::CCNode*> nodes);
    static void fadeIn(std::initializer_list<nimbrel2d::CCNode*> nodes);

    /// Whether the second body touches the first (a contact whose shapes meet, not only a shared
    /// contact edge as the physics helpers' test accepts).
    static bool areTouching(const b2Body* body1, const b2Body* body2);
    /// The first ball touching the body, or null.
    static b2Body* checkHitVantoralAndBody(const b2Body* body);
    /// Which bodies on a contact list count: every one whose box overlaps, or only those touching.
    enum class Contact { Overlapping, Touching };
    /// The balls on the body's contact list, each once (none for a null body). A copy, so the caller
    /// may move them.
    static std::vector<b2Body*> ballsOn(const b2Body* body, Contact contact);
    /// The ball's radius in metres (its first fixture's), 0 for a body without a circle.
    static float ballRadius(const b2Body* ball);
    /// Small balls are under 11.5 points in radius, big ones over it.
    static bool isSmallBall(const b2Body* ball);
    static bool isBigBall(const b2Body* ball);
    /// Places the node on the body at 32 points per metre, on the tablet too.
    static void updatePositionSprite(nimbrel2d::CCNode* node, const b2Body* body);
    /// Moves the body under the node, keeping its angle.
    static void updatePositionBody(b2Body* body, const nimbrel2d::CCNode* node);

    /// Registers or replaces a moved body under the name; nothing for a missing body.
    void addMovedBody(MovedBodyStruct record, const std::string& name);
    /// Starts the named body toward its next edge and flips its direction.
    void moveBody(const std::string& name);
    /// The record registered under the name, or null.
    const MovedBodyStruct* movedBody(const std::string& name) const;

    /// One frame of a platform shuttling between two edges (points) at a speed (metres per second),
    /// resting about delay + 1 frames at each: counter 0 while it moves, counting down from -1
    /// while resting at the left edge and up from 1 at the right. Returns the next counter.
    static int updateMovingPlatform(b2Body* body, float leftEdge, float rightEdge, float delay, float speed,
                                    int counter);
    /// The same up and down: resting at the bottom counts down, at the top up.
    static int updateMovingPlatformVert(b2Body* body, float topEdge, float bottomEdge, float delay,
                                        float speed, int counter);

protected:
    /// Logs once per name that the level lacks a thing the script uses.
    void reportMissing(const char* what, const std::string& name);

private:
    std::map<std::string, MovedBodyStruct, std::less<>> dictMovedBodies_;
    std::set<std::string, std::less<>> reported_;
};

/// The loader's maker of a script class.
template <class Script>
platform::Ref<LevelScript> makeScript() {
    return Script::node();
}

}  // namespace vantorals
