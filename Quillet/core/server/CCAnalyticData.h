#pragma once

#include "Quillet/core/server/CCAbstractServerData.h"

namespace quillet {

/// A usage report for the service.
class CCAnalyticData : public CCAbstractServerData {
public:
    PF_FACTORY(CCAnalyticData, serverData)
    bool init();

protected:
    ~CCAnalyticData() override = default;
};

}  // namespace quillet
