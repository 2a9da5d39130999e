#pragma once

#include "Quillet/connectors/Facebook/CFacebook.h"

namespace quillet {

/// The client the session holds: it may also sign out of this device only, without telling the
/// service.
class CCFacebook : public CFacebook {
public:
    PF_NO_FACTORY(CCFacebook, node);

    using CFacebook::logout;

protected:
    ~CCFacebook() override = default;
};

}  // namespace quillet
