#include "Quillet/core/server/CCAnalyticData.h"

namespace quillet {

bool CCAnalyticData::init() {
    if (!CCAbstractServerData::init()) return false;
    _mainDataDictionary.emplace();
    _dataType = 1;
    return true;
}

}  // namespace quillet
