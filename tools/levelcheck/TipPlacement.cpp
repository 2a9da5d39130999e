/*
 * Checks where a level's tutorial art and its parts land on the screen. Both checks look among the
 * level's direct children for tip sprites (by sprite frame), the panel menu's bar sprites and
 * items, the touch buttons' menu items and the amphora sprites, taking each as a screen-space
 * bounding box. They also take every distance joint in the physics world as a screen-space
 * segment. tipPlacementFaults tests the tip text boxes against the screen, the bars and the
 * chains, and tests each arrow against its nearest chain or button; coveredPartFaults tests chains
 * and amphoras against everything over the level. Results reflect the node and joint positions at
 * the moment of the call.
 */
#include "tools/levelcheck/TipPlacement.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/Vantorals/General/Auxiliary/PanelMenu.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/SpecialLevels/TouchButton.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/Support/CCArray.h"

namespace vantorals::levelcheck {

namespace {

using platform::CGPoint;
using platform::CGRect;

/// The tips' text boxes and the arrows that go with them, by sprite frame.
constexpr const char* kTipTexts[] = {"TutorialText1.png",           "TutorialText2.png", "TutorialText3.png",
                                     "TutorialText4.png",           "TutorialCut1.png",  "TutorialCut2.png",
                                     "TutorialTextBonusLevels2.png"};
constexpr const char* kTipArrows[] = {"ArrowCut.png", "ArrowHintBonus1.png"};

// A straight piece between two points in screen points.
struct Segment {
    CGPoint from, to;
};

// Projects the point onto the segment's line and clamps t to [0,1], so the nearest point stays on
// the segment; a zero-length segment is treated as a single point. For example, with the segment
// from (0,0) to (10,0) and the point at (15,3), t becomes 1.5 and is clamped to 1, giving
// hypot(5,3), about 5.83.
float distanceTo(CGPoint point, const Segment& segment) {
    const float dx = segment.to.x - segment.from.x, dy = segment.to.y - segment.from.y;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((point.x - segment.from.x) * dx + (point.y - segment.from.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(point.x - (segment.from.x + t * dx), point.y - (segment.from.y + t * dy));
}

/// Whether the segment runs through the box: clipped against its four sides, something is left.
bool crosses(const Segment& segment, const CGRect& box) {
    // This is Liang-Barsky clipping of t in [0,1] against the left, right, bottom and top sides in
    // turn. For example, the segment (0,5)-(20,5) against a box at (5,0) of size 10x10 narrows t0
    // to 0.25 and t1 to 0.75, so it crosses.
    float t0 = 0, t1 = 1;
    const float dx = segment.to.x - segment.from.x, dy = segment.to.y - segment.from.y;
    const float p[] = {-dx, dx, -dy, dy};
    const float q[] = {segment.from.x - box.origin.x, box.origin.x + box.size.width - segment.from.x,
                       segment.from.y - box.origin.y, box.origin.y + box.size.height - segment.from.y};
    for (int side = 0; side < 4; ++side) {
        // A segment parallel to this side lies wholly outside it when q is negative; otherwise
        // this side sets no limit.
        if (p[side] == 0) {
            if (q[side] < 0) return false;
            continue;
        }
        const float t = q[side] / p[side];
        if (p[side] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        // Equal t0 and t1 still pass, so a segment that only touches a corner counts as crossing.
        if (t0 > t1) return false;
    }
    return true;
}

// If the frame name is not in the shared cache, nothing is found. Only the level's direct children
// are compared against the frame.
std::vector<nimbrel2d::CCSprite*> spritesShowing(GameLevel& level, const char* frameName) {
    std::vector<nimbrel2d::CCSprite*> found;
    auto* frame = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    nimbrel2d::CCArray* children = level.children();
    for (unsigned i = 0; frame && children && i < children->count(); ++i) {
        auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(children->objectAtIndex(i));
        if (sprite && sprite->isFrameDisplayed(frame)) found.push_back(sprite);
    }
    return found;
}

/// The level's chains on the screen.
std::vector<Segment> chainsOf(GameLevel& level) {
    std::vector<Segment> chains;
    const float points = PhysicsScale::spritePointsPerMetre();
    for (b2Joint* joint = level.world()->GetJointList(); joint; joint = joint->GetNext()) {
        if (joint->GetType() != e_distanceJoint) continue;
        // The anchors are in metres; they are scaled to layer points, then taken to screen space.
        // Unlike LevelControls, cut-prohibited distance joints are included too.
        const b2Vec2 a = points * joint->GetAnchorA(), b = points * joint->GetAnchorB();
        chains.push_back({level.convertToWorldSpace({a.x, a.y}), level.convertToWorldSpace({b.x, b.y})});
    }
    return chains;
}

// Takes all four corners of the content box to screen space and returns their axis-aligned bounds,
// so a rotated or scaled node gets the box that encloses it.
CGRect onScreen(nimbrel2d::CCNode& node) {
    const platform::CGSize size = node.contentSize();
    const CGPoint corners[] = {node.convertToWorldSpace({0, 0}), node.convertToWorldSpace({size.width, 0}),
                               node.convertToWorldSpace({0, size.height}),
                               node.convertToWorldSpace({size.width, size.height})};
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (const CGPoint& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y);
        top = std::max(top, corner.y);
    }
    return platform::CGRectMake(left, bottom, right - left, top - bottom);
}

/// The level's bars (the strips of the panel menu along the screen's edges), which are drawn over the
/// level and so over its tips.
std::vector<CGRect> barsOf(GameLevel& level) {
    std::vector<CGRect> bars;
    nimbrel2d::CCArray* children = level.children();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        auto* panel = dynamic_cast<PanelMenu*>(children->objectAtIndex(i));
        nimbrel2d::CCArray* parts = panel ? panel->children() : nullptr;
        // Every sprite directly under each PanelMenu child counts as a bar.
        for (unsigned p = 0; parts && p < parts->count(); ++p) {
            if (auto* bar = dynamic_cast<nimbrel2d::CCSprite*>(parts->objectAtIndex(p)))
                bars.push_back(onScreen(*bar));
        }
    }
    return bars;
}

// A null menu, such as a failed dynamic_cast, adds nothing, so callers can pass a cast result
// straight in.
void addItemsOf(nimbrel2d::CCMenu* menu, std::vector<CGRect>& boxes) {
    nimbrel2d::CCArray* items = menu ? menu->children() : nullptr;
    for (unsigned n = 0; items && n < items->count(); ++n) {
        if (auto* item = dynamic_cast<nimbrel2d::CCMenuItem*>(items->objectAtIndex(n))) {
            boxes.push_back(onScreen(*item));
        }
    }
}

/// The level's own touch buttons on the screen.
std::vector<CGRect> touchButtonsOf(GameLevel& level) {
    std::vector<CGRect> boxes;
    nimbrel2d::CCArray* children = level.children();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        auto* button = dynamic_cast<TouchButton*>(children->objectAtIndex(i));
        nimbrel2d::CCArray* menus = button ? button->children() : nullptr;
        for (unsigned m = 0; menus && m < menus->count(); ++m) {
            addItemsOf(dynamic_cast<nimbrel2d::CCMenu*>(menus->objectAtIndex(m)), boxes);
        }
    }
    return boxes;
}

/// The panel menu's buttons on the screen.
std::vector<CGRect> panelButtonsOf(GameLevel& level) {
    std::vector<CGRect> boxes;
    nimbrel2d::CCArray* children = level.children();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        if (auto* panel = dynamic_cast<PanelMenu*>(children->objectAtIndex(i)))
            addItemsOf(panel->menu(), boxes);
    }
    return boxes;
}

/// The amphoras' pictures on the screen.
std::vector<CGRect> amphorasOf(GameLevel& level) {
    std::vector<CGRect> boxes;
    for (const char* name : {"AmphoraRed.png", "AmphoraGreen.png", "AmphoraBlue.png", "AmphoraYellow.png"}) {
        for (nimbrel2d::CCSprite* amphora : spritesShowing(level, name)) boxes.push_back(onScreen(*amphora));
    }
    return boxes;
}

// The box must lie wholly within (0,0) and winSize; touching an edge still counts as inside.
bool insideScreen(const CGRect& box) {
    const platform::CGSize screen = nimbrel2d::CCDirector::sharedDirector()->winSize();
    return box.origin.x >= 0 && box.origin.y >= 0 && box.origin.x + box.size.width <= screen.width &&
           box.origin.y + box.size.height <= screen.height;
}

std::string where(CGPoint point) {
    return std::to_string(std::lround(point.x)) + "," + std::to_string(std::lround(point.y));
}

}  // namespace

std::vector<std::string> tipPlacementFaults(GameLevel& level) {
    std::vector<std::string> faults;
    const std::vector<Segment> chains = chainsOf(level);
    const std::vector<CGRect> bars = barsOf(level);
    for (const char* text : kTipTexts) {
        for (nimbrel2d::CCSprite* tip : spritesShowing(level, text)) {
            const CGRect box = onScreen(*tip);
            // Each bar and each chain that hits the tip adds its own line, so one tip can give
            // several faults.
            if (!insideScreen(box)) faults.push_back(std::string(text) + ": it runs off the screen");
            for (const CGRect& bar : bars) {
                if (platform::CGRectIntersectsRect(box, bar)) {
                    faults.push_back(std::string(text) + ": the level's bar covers part of it");
                }
            }
            for (const Segment& chain : chains) {
                if (crosses(chain, box)) {
                    faults.push_back(std::string(text) + ": the chain from " + where(chain.from) + " to " +
                                     where(chain.to) + " runs through it");
                }
            }
        }
    }
    // An arrow's targets, each a segment and how far from it is already on it: the chains, and the
    // touch buttons (their centre, reached at their edge).
    std::vector<std::pair<Segment, float>> targets;
    for (const Segment& chain : chains) targets.push_back({chain, 0.0f});
    for (const CGRect& box : touchButtonsOf(level)) {
        const CGPoint centre{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
        // A button becomes a zero-length segment at its centre, with an allowance of half its
        // shorter side. For example, an arrow head 25 points from the centre of a 60x40 button
        // counts as 5 points away.
        targets.push_back({{centre, centre}, std::min(box.size.width, box.size.height) / 2});
    }
    for (const char* name : kTipArrows) {
        for (nimbrel2d::CCSprite* arrow : spritesShowing(level, name)) {
            // The art points along +x: its head is the middle of its right edge, or of its left
            // edge when flipped.
            const platform::CGSize size = arrow->contentSize();
            // With the art unflipped, the head is at the right edge (width) and the tail at x 0;
            // flipped, they swap.
            const float headX = arrow->flipX() ? 0 : size.width, tailX = size.width - headX;
            const CGPoint head = arrow->convertToWorldSpace({headX, size.height / 2});
            const CGPoint tail = arrow->convertToWorldSpace({tailX, size.height / 2});
            float nearest = std::numeric_limits<float>::max();
            const std::pair<Segment, float>* reached = nullptr;
            for (const auto& target : targets) {
                // The allowance is subtracted before comparing, so a head inside a button can
                // score below zero and still win.
                const float distance = distanceTo(head, target.first) - target.second;
                if (distance < nearest) {
                    nearest = distance;
                    reached = &target;
                }
            }
            // With no chains and no buttons, reached stays null and the arrow is reported as far
            // away.
            if (!reached || nearest > kArrowReach) {
                faults.push_back(std::string(name) + ": its head at " + where(head) +
                                 " is far from every chain and button");
            } else if (distanceTo(tail, reached->first) - reached->second <= nearest) {
                faults.push_back(std::string(name) + ": it points away from what its head is near, at " +
                                 where(head));
            }
        }
    }
    return faults;
}

std::vector<std::string> coveredPartFaults(GameLevel& level) {
    std::vector<std::string> faults;
    // What takes a touch before the level does, or is drawn over it.
    std::vector<std::pair<CGRect, std::string>> covers;
    // Covers are checked in this order: bar sprites, then the bar's buttons, then touch buttons,
    // which sets the order of the reported lines.
    for (const CGRect& box : barsOf(level)) covers.push_back({box, "the level's bar"});
    for (const CGRect& box : panelButtonsOf(level)) covers.push_back({box, "a button of the level's bar"});
    for (const CGRect& box : touchButtonsOf(level)) covers.push_back({box, "the level's touch button"});
    for (const auto& [cover, what] : covers) {
        // A cover is reported by its bottom-left origin, rounded to whole points.
        const std::string at = " at " + where(cover.origin);
        // Chains and amphoras are gathered again for each cover. A chain or amphora under several
        // covers gives one line per cover.
        for (const Segment& chain : chainsOf(level)) {
            if (crosses(chain, cover)) {
                faults.push_back("the chain from " + where(chain.from) + " to " + where(chain.to) +
                                 " runs under " + what + at);
            }
        }
        for (const CGRect& amphora : amphorasOf(level)) {
            if (platform::CGRectIntersectsRect(amphora, cover)) {
                faults.push_back("the amphora at " + where(amphora.origin) + " lies under " + what + at);
            }
        }
    }
    return faults;
}

}  // namespace vantorals::levelcheck
