#pragma once

#include "platform/app/Event.h"
#include "platform/app/Touch.h"
#include "platform/app/TouchSet.h"

namespace nimbrel2d {

using platform::Event;
using platform::Touch;
using platform::TouchSet;

/// The four phases of a touch, as the dispatcher numbers them.
enum ccTouchType : int { kCCTouchBegan = 0, kCCTouchMoved = 1, kCCTouchEnded = 2, kCCTouchCancelled = 3 };

/// One bit per phase method, for the masks a delegate declares.
enum ccTouchMethodBit : int {
    kCCTouchBeganBit = 1 << kCCTouchBegan,
    kCCTouchMovedBit = 1 << kCCTouchMoved,
    kCCTouchEndedBit = 1 << kCCTouchEnded,
    kCCTouchCancelledBit = 1 << kCCTouchCancelled,
    kCCTouchAllBits = kCCTouchBeganBit | kCCTouchMovedBit | kCCTouchEndedBit | kCCTouchCancelledBit,
};

/// Sees one touch at a time: answering true from ccTouchBegan claims the touch, and only its claimer
/// hears of it again. Implemented by reference-counted objects (layers, menus): the dispatcher keeps
/// a registered delegate alive and knows it by that object.
///
/// The other phase methods are optional. A delegate that implements some of them says which in
/// implementedTouchMethods(); the dispatcher asks once, at registration, and calls only those.
class CCTargetedTouchDelegate {
public:
    virtual bool ccTouchBegan(Touch* touch, Event* event) = 0;
    virtual void ccTouchMoved(Touch*, Event*) {}
    virtual void ccTouchEnded(Touch*, Event*) {}
    virtual void ccTouchCancelled(Touch*, Event*) {}
    /// The optional methods implemented, as kCCTouchMovedBit | kCCTouchEndedBit | kCCTouchCancelledBit.
    virtual int implementedTouchMethods() const { return 0; }

protected:
    ~CCTargetedTouchDelegate() = default;
};

/// Gets, for each phase, the set of touches no targeted handler swallowed. Every method is
/// optional; implementedTouchesMethods() says which ones the delegate implements (kCCTouch*Bit).
class CCStandardTouchDelegate {
public:
    virtual void ccTouchesBegan(const TouchSet&, Event*) {}
    virtual void ccTouchesMoved(const TouchSet&, Event*) {}
    virtual void ccTouchesEnded(const TouchSet&, Event*) {}
    virtual void ccTouchesCancelled(const TouchSet&, Event*) {}
    virtual int implementedTouchesMethods() const { return 0; }

protected:
    ~CCStandardTouchDelegate() = default;
};

}  // namespace nimbrel2d
