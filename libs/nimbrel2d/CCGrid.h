#pragma once

#include "platform/foundation/Object.h"

namespace nimbrel2d {

class CCNode;

/// A grid effect as the node's visit uses it: while active, the grid captures the node's subtree
/// (beforeDraw, with the node's full world transform applied after it) and draws the capture as its
/// mesh (afterDraw with the node).
class CCGridBase : public platform::Object {
public:
    virtual bool active() const = 0;
    virtual void beforeDraw() = 0;
    virtual void afterDraw(CCNode* target) = 0;
};

}  // namespace nimbrel2d
