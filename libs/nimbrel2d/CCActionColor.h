#pragma once

#include "libs/nimbrel2d/CCActionInterval.h"

namespace nimbrel2d {

// Fades and tints drive a node's CCRGBAProtocol. A target that does not adopt it is left alone.
// Values are truncated toward zero into a byte, keeping the low byte of what lies outside 0 to 255.

/// Fades the node in: opacity 0 to 255, whatever it was before.
class CCFadeIn : public CCActionInterval {
public:
    static CCFadeIn* actionWithDuration(ccTime duration);
    void update(ccTime t) override;
    /// A fade-out.
    CCActionInterval* reverse() override;
    CCFadeIn* copy() const override;
};

/// Fades the node out: opacity 255 to 0.
class CCFadeOut : public CCActionInterval {
public:
    static CCFadeOut* actionWithDuration(ccTime duration);
    void update(ccTime t) override;
    /// A fade-in.
    CCActionInterval* reverse() override;
    CCFadeOut* copy() const override;
};

/// Fades the node from its opacity to another.
class CCFadeTo : public CCActionInterval {
public:
    static CCFadeTo* actionWithDuration(ccTime duration, GLubyte opacity);
    [[nodiscard]] bool initWithDuration(ccTime duration, GLubyte opacity);

    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCFadeTo* copy() const override;

private:
    GLubyte toOpacity_ = 0;
    GLubyte fromOpacity_ = 0;
};

/// Tints the node from its colour to another.
class CCTintTo : public CCActionInterval {
public:
    static CCTintTo* actionWithDuration(ccTime duration, GLubyte red, GLubyte green, GLubyte blue);
    [[nodiscard]] bool initWithDuration(ccTime duration, GLubyte red, GLubyte green, GLubyte blue);

    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCTintTo* copy() const override;

private:
    ccColor3B to_;
    ccColor3B from_;
};

/// Adds signed amounts to the node's colour channels.
class CCTintBy : public CCActionInterval {
public:
    static CCTintBy* actionWithDuration(ccTime duration, GLshort red, GLshort green, GLshort blue);
    [[nodiscard]] bool initWithDuration(ccTime duration, GLshort red, GLshort green, GLshort blue);

    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    /// The negated amounts.
    CCTintBy* reverse() override;
    CCTintBy* copy() const override;

private:
    GLshort deltaR_ = 0, deltaG_ = 0, deltaB_ = 0;
    GLshort fromR_ = 0, fromG_ = 0, fromB_ = 0;
};

}  // namespace nimbrel2d
