#pragma once

#include <cstdint>
#include <vector>

#include "Quillet/core/server/CCAbstractServerData.h"

namespace quillet {

/// The push token, posted as its hex text and never cached. The caller sets the URL.
class CCDeviceToken : public CCAbstractServerData {
public:
    PF_NO_FACTORY(CCDeviceToken, serverData);
    bool initWithDeviceToken(const std::vector<std::uint8_t>& token);

protected:
    ~CCDeviceToken() override = default;
};

}  // namespace quillet
