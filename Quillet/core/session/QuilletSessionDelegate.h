#pragma once

#include <string>

namespace quillet {

/// How the library calls the game back. Every method is optional: the defaults do nothing.
class QuilletSessionDelegate {
public:
    virtual ~QuilletSessionDelegate() = default;
    /// The tablet host shows (true) or hides (false) its popovers.
    virtual void quilletiPadPopoversActivated(bool /*activated*/) {}
    /// The library's interface closed, or an opening was refused, or a challenge-result dialog
    /// closed without opening it: the game may bring its music back.
    virtual void quilletUiDeactivated() {}
    /// The player confirmed starting a challenge of that game configuration.
    virtual void challengeStartedWithGameConfig(const std::string& /*gameConfig*/) {}
};

}  // namespace quillet
