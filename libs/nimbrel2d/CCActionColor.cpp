/*
 * Fade and tint actions write an opacity or a colour into their target through CCRGBAProtocol,
 * which is looked up by dynamic_cast on each call. A node that does not adopt the protocol is
 * skipped. CCFadeTo and the two tint actions read the node's starting value in startWithTarget, so
 * that call has to come before update. Their update then moves linearly from that start by the
 * fraction t. Every written value goes through truncatedByte, which keeps the conversion to a byte
 * defined for any float. Factories and copies rebuild an action from its duration and target
 * values only, and the start is read again when the action next starts.
 */
#include "libs/nimbrel2d/CCActionColor.h"

#include <cmath>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCRGBAProtocol.h"

namespace nimbrel2d {

namespace {

/// Truncates toward zero and keeps the low byte. Going through an integer keeps the conversion
/// defined for any value (a float outside 0 to 255 converted straight to a byte is not).
GLubyte truncatedByte(float value) {
    // NaN and the infinities have no integer value, so they become 0 before any conversion.
    if (!std::isfinite(value)) return 0;
    // For example, 300.7 truncates to 300 and leaves 44, while −1.5 truncates to −1 and stays −1.
    const float whole = fmodf(truncf(value), 256.0f);  // exact, within (-256, 256)
    // Masking the int keeps only the low byte, so −1 becomes 255 and 44 stays 44.
    return static_cast<GLubyte>(static_cast<int>(whole) & 0xFF);
}

/// start + (end - start)·t, the difference taken as a signed integer.
GLubyte interpolated(GLubyte start, GLubyte end, ccTime t) {
    // end − start is computed in promoted ints, so a falling channel gives a negative difference:
    // going from 200 to 100, t = 0.5 gives 200 − 50 = 150.
    return truncatedByte(start + static_cast<float>(end - start) * t);
}

// Null when the node does not adopt CCRGBAProtocol, and also for a null node, so every caller
// tests the result before using it.
CCRGBAProtocol* rgbaOf(CCNode* node) { return dynamic_cast<CCRGBAProtocol*>(node); }

void setOpacity(CCNode* node, float opacity) {
    if (CCRGBAProtocol* rgba = rgbaOf(node)) rgba->setOpacity(truncatedByte(opacity));
}

}  // namespace

// ---- CCFadeIn, CCFadeOut ----

CCFadeIn* CCFadeIn::actionWithDuration(ccTime duration) {
    return autoreleasedWithDuration<CCFadeIn>(duration);
}

// Goes from 0 at t = 0 to 255 at t = 1, and the node's previous opacity is never read.
void CCFadeIn::update(ccTime t) { setOpacity(target_, 255 * t); }

CCActionInterval* CCFadeIn::reverse() { return CCFadeOut::actionWithDuration(duration_); }

CCFadeIn* CCFadeIn::copy() const { return ownedWithDuration<CCFadeIn>(duration_); }

CCFadeOut* CCFadeOut::actionWithDuration(ccTime duration) {
    return autoreleasedWithDuration<CCFadeOut>(duration);
}

// Gives 255 at t = 0 and 0 at t = 1.
void CCFadeOut::update(ccTime t) { setOpacity(target_, 255 * (1 - t)); }

CCActionInterval* CCFadeOut::reverse() { return CCFadeIn::actionWithDuration(duration_); }

CCFadeOut* CCFadeOut::copy() const { return ownedWithDuration<CCFadeOut>(duration_); }

// ---- CCFadeTo ----

CCFadeTo* CCFadeTo::actionWithDuration(ccTime duration, GLubyte opacity) {
    return autoreleasedWithDuration<CCFadeTo>(duration, opacity);
}

bool CCFadeTo::initWithDuration(ccTime duration, GLubyte opacity) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    toOpacity_ = opacity;
    return true;
}

void CCFadeTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // Without the protocol the start is not read and fromOpacity_ keeps its earlier value, but
    // update skips such a node anyway.
    if (CCRGBAProtocol* rgba = rgbaOf(target)) fromOpacity_ = rgba->opacity();
}

void CCFadeTo::update(ccTime t) {
    if (CCRGBAProtocol* rgba = rgbaOf(target_)) rgba->setOpacity(interpolated(fromOpacity_, toOpacity_, t));
}

// Only the target opacity is copied, because the copy reads its own start when it is started.
CCFadeTo* CCFadeTo::copy() const { return ownedWithDuration<CCFadeTo>(duration_, toOpacity_); }

// ---- CCTintTo ----

CCTintTo* CCTintTo::actionWithDuration(ccTime duration, GLubyte red, GLubyte green, GLubyte blue) {
    return autoreleasedWithDuration<CCTintTo>(duration, red, green, blue);
}

bool CCTintTo::initWithDuration(ccTime duration, GLubyte red, GLubyte green, GLubyte blue) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    to_ = {red, green, blue};
    return true;
}

void CCTintTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // The start colour is read here once, and every update interpolates from it rather than from
    // the node's current colour.
    if (CCRGBAProtocol* rgba = rgbaOf(target)) from_ = rgba->color();
}

void CCTintTo::update(ccTime t) {
    if (CCRGBAProtocol* rgba = rgbaOf(target_)) {
        rgba->setColor({interpolated(from_.r, to_.r, t), interpolated(from_.g, to_.g, t),
                        interpolated(from_.b, to_.b, t)});
    }
}

CCTintTo* CCTintTo::copy() const { return ownedWithDuration<CCTintTo>(duration_, to_.r, to_.g, to_.b); }

// ---- CCTintBy ----

CCTintBy* CCTintBy::actionWithDuration(ccTime duration, GLshort red, GLshort green, GLshort blue) {
    return autoreleasedWithDuration<CCTintBy>(duration, red, green, blue);
}

bool CCTintBy::initWithDuration(ccTime duration, GLshort red, GLshort green, GLshort blue) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    deltaR_ = red;
    deltaG_ = green;
    deltaB_ = blue;
    return true;
}

void CCTintBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // The channels are widened to GLshort so that update can add signed deltas before
    // truncatedByte narrows the sum.
    if (CCRGBAProtocol* rgba = rgbaOf(target)) {
        const ccColor3B color = rgba->color();
        fromR_ = color.r;
        fromG_ = color.g;
        fromB_ = color.b;
    }
}

void CCTintBy::update(ccTime t) {
    if (CCRGBAProtocol* rgba = rgbaOf(target_)) {
        // A sum outside 0 to 255 keeps its low byte: a channel of 200 with a delta of 100 gives
        // 300 at t = 1, which is written as 44.
        rgba->setColor({truncatedByte(fromR_ + deltaR_ * t), truncatedByte(fromG_ + deltaG_ * t),
                        truncatedByte(fromB_ + deltaB_ * t)});
    }
}

CCTintBy* CCTintBy::reverse() {
    // Uses the same duration with each delta negated, so starting from the end colour it steps
    // back by the same amounts.
    return actionWithDuration(duration_, static_cast<GLshort>(-deltaR_), static_cast<GLshort>(-deltaG_),
                              static_cast<GLshort>(-deltaB_));
}

CCTintBy* CCTintBy::copy() const { return ownedWithDuration<CCTintBy>(duration_, deltaR_, deltaG_, deltaB_); }

}  // namespace nimbrel2d
