#pragma once

#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Object.h"

namespace nimbrel2d {

class CCNode;

/// How a parallax node moves one child: by `ratio` of its own movement, from `offset`. The child is
/// not retained: the parallax node drops the entry whenever the child leaves it.
class CGPointObject : public platform::Object {
public:
    static CGPointObject* pointWithCGPoint(CGPoint ratio, CGPoint offset);
    bool initWithCGPoint(CGPoint ratio, CGPoint offset);

    CGPoint ratio() const { return ratio_; }
    void setRatio(CGPoint ratio) { ratio_ = ratio; }
    CGPoint offset() const { return offset_; }
    void setOffset(CGPoint offset) { offset_ = offset; }
    CCNode* child() const { return child_; }
    void setChild(CCNode* child) { child_ = child; }

protected:
    ~CGPointObject() override = default;

private:
    CGPoint ratio_{};
    CGPoint offset_{};
    CCNode* child_ = nullptr;
};

}  // namespace nimbrel2d
