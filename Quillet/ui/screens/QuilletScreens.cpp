#include "Quillet/ui/screens/QuilletScreens.h"

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/session/CCSessionScreens.h"

namespace quillet {

QuilletScreens::QuilletScreens()
    : session_(CCPrivateSession::sharedInstance()),
      screens_(std::make_unique<CCSessionScreens>(*session_, factory_, theme_)) {}

QuilletScreens::~QuilletScreens() {
    // The screens go first: they unplug themselves from the session they hold on to.
    screens_.reset();
}

}  // namespace quillet
