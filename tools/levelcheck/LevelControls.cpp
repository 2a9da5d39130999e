/*
 * Collects, when built, the level's cuttable chains and its touch buttons' menu items into one
 * list of named actions, then plays those actions back on the level. A chain action cuts through
 * the level's own cutting, but only while that joint is still in the physics world; a button
 * action activates the menu item. Each action's index points into chains_ or buttons_, which hold
 * raw pointers into the level. The object also keeps a reference to the level, so it must not
 * outlive it. The counts of uncut chains walk the world's joint list on every call and do not
 * track cuts.
 */
#include "tools/levelcheck/LevelControls.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "Classes/Vantorals/GameObjects/Diamond.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/JointInfo.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/SpecialLevels/TouchButton.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/Support/CCArray.h"

namespace vantorals::levelcheck {

namespace {

// Returns the direct children of node that dynamic_cast to T, in the node's child order; a null
// node or one without a children array gives an empty vector. Grandchildren are not searched,
// which is why the constructor nests one call per level of the tree.
template <class T>
std::vector<T*> childrenOf(nimbrel2d::CCNode* node) {
    std::vector<T*> found;
    nimbrel2d::CCArray* children = node ? node->children() : nullptr;
    for (unsigned i = 0; children && i < children->count(); ++i) {
        if (auto* child = dynamic_cast<T*>(children->objectAtIndex(i))) found.push_back(child);
    }
    return found;
}

// True when either body of the joint is the body of a ball whose color string is exactly "grey"; a
// joint between two other bodies gives false.
bool holdsAGreyBall(const GameLevel& level, b2Joint* chain) {
    for (const platform::Ref<LevelBall>& ball : level.vantorals()) {
        if (ball->color() != "grey") continue;
        if (ball->body() == chain->GetBodyA() || ball->body() == chain->GetBodyB()) return true;
    }
    return false;
}

/// Level units per point of the level layer.
float levelUnitsPerPoint() {
    // Dividing by this in swipe gives layer points per level unit, the factor that turns
    // level-file coordinates into the points the level's finger handling takes.
    return PhysicsScale::kLevelUnitsPerMetre / PhysicsScale::spritePointsPerMetre();
}

}  // namespace

LevelControls::LevelControls(GameLevel& level) : level_(level) {
    for (b2Joint* joint = level.world()->GetJointList(); joint; joint = joint->GetNext()) {
        // Only distance joints count as chains, and those whose JointInfo sets cutProhibition are
        // left out, so they never become actions or count toward chainsLeft.
        if (joint->GetType() != e_distanceJoint || JointInfo::of(joint)->cutProhibition) continue;
        // The name is the midpoint of the two anchors, taken from metres to level units and
        // rounded with lround. For example, at 64 units a metre, anchors at x 7 and 8 give a
        // middle of 7.5, which becomes 480.
        const b2Vec2 middle = 0.5f * (joint->GetAnchorA() + joint->GetAnchorB());
        const float units = PhysicsScale::kLevelUnitsPerMetre;
        // The index is chains_.size() taken before the push_back below, so action.index always
        // equals the joint's slot in chains_.
        actions_.push_back({LevelAction::Kind::Chain, int(chains_.size()),
                            "chain " + std::to_string(std::lround(middle.x * units)) + "," +
                                std::to_string(std::lround(middle.y * units)),
                            holdsAGreyBall(level, joint)});
        chains_.push_back(joint);
    }
    // Walks TouchButton, then CCMenu, then CCMenuItem, each only among direct children. Buttons
    // are numbered in this walk's order, and press() and pressButton indices refer to that order.
    for (TouchButton* button : childrenOf<TouchButton>(&level)) {
        for (nimbrel2d::CCMenu* menu : childrenOf<nimbrel2d::CCMenu>(button)) {
            for (nimbrel2d::CCMenuItem* item : childrenOf<nimbrel2d::CCMenuItem>(menu)) {
                actions_.push_back({LevelAction::Kind::Button, int(buttons_.size()),
                                    "button " + std::to_string(buttons_.size())});
                buttons_.push_back(item);
            }
        }
    }
    // Counted once here, among the level's direct children only; later changes to the level do not
    // update it.
    diamonds_ = int(childrenOf<Diamond>(&level).size());
}

// A chain counts as uncut while its address is still in the world's joint list. The stored pointer
// is only compared here and is never dereferenced.
bool LevelControls::isInWorld(const b2Joint* joint) const {
    for (const b2Joint* alive = level_.world()->GetJointList(); alive; alive = alive->GetNext()) {
        if (alive == joint) return true;
    }
    return false;
}

int LevelControls::chainsLeft() const {
    return int(std::count_if(chains_.begin(), chains_.end(),
                             [this](const b2Joint* chain) { return isInWorld(chain); }));
}

// Goes through actions_ rather than chains_ because the grey flag lives on the action. Each chain
// has exactly one action, so no chain is counted twice.
int LevelControls::nonGreyChainsLeft() const {
    int left = 0;
    for (const LevelAction& action : actions_) {
        if (action.kind == LevelAction::Kind::Chain && !action.holdsAGreyBall &&
            isInWorld(chains_[action.index])) {
            ++left;
        }
    }
    return left;
}

// For chain actions the index is used without a range check, so the action must come from
// actions() of this same object.
void LevelControls::perform(const LevelAction& action) {
    if (action.kind == LevelAction::Kind::Button) {
        press(action.index);
        return;
    }
    b2Joint* chain = chains_[action.index];
    // The isInWorld check means a second perform of the same chain, or a chain already cut by a
    // swipe, passes nothing to the level.
    if (isInWorld(chain)) level_.cutTheChainByJoint(chain);
}

void LevelControls::swipe(platform::CGPoint from, platform::CGPoint to) {
    // Sends a finger-down at the start and a single move to the end, in that order, and no
    // finger-up.
    const float scale = 1 / levelUnitsPerPoint();
    level_.fingerDownAt({from.x * scale, from.y * scale});
    level_.fingerMovedTo({to.x * scale, to.y * scale});
}

bool LevelControls::press(int button) {
    // Rejects any index outside buttons_, including negative ones, without touching the level.
    if (button < 0 || button >= int(buttons_.size())) return false;
    buttons_[button]->activate();
    return true;
}

}  // namespace vantorals::levelcheck
