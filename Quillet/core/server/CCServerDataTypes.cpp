/*
 * Maps a numeric data type to a newly allocated, initialised server-data object, so a reader that
 * knows only the type number can build the right class. Each case allocates with new and runs that
 * class's own init; the caller owns the result. After the switch, the number is written into
 * _dataType, replacing whatever the init set. Every non-null result therefore reports the number
 * it was made from.
 */
#include "Quillet/core/server/CCServerDataTypes.h"

#include "Quillet/core/server/CCAnalyticData.h"
#include "Quillet/core/server/CCDeviceToken.h"
#include "Quillet/core/server/CCImageData.h"
#include "Quillet/core/server/CCPlayerData.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "Quillet/core/server/CCUrlServerData.h"

namespace quillet {

namespace {
template <class T>
T* plain() {
    auto* made = new T;
    made->init();
    return made;
}

// Used for the URL-only classes, each made with no URL; their one-argument initWithUrl supplies
// their own type number.
template <class T>
T* withUrl() {
    auto* made = new T;
    made->initWithUrl(std::nullopt);
    return made;
}
}  // namespace

CCAbstractServerData* newServerDataOfType(int type) {
    CCAbstractServerData* made = nullptr;
    switch (type) {
        case 0:
            made = plain<CCAbstractServerData>();
            break;
        case 1:
            made = plain<CCAnalyticData>();
            break;
        case 2: {
            auto* page = new CCUIDescription;
            // A priority of 10000 with sub-priority 0 gives a fetch priority of 10000; the
            // three-argument overload leaves the view type at 1.
            page->initWithURL(std::nullopt, 10000, 0);
            made = page;
            break;
        }
        case 3: {
            auto* image = new CCImageData;
            image->initWithURL(std::nullopt);
            made = image;
            break;
        }
        case 4: {
            made = plain<CCDeviceToken>();
            break;
        }
        case 5:
            made = withUrl<CCNullPost>();
            break;
        case 6:
            made = withUrl<CCLeaderboardData>();
            break;
        case 7:
            made = withUrl<CCGameCenterLeaderboardData>();
            break;
        case 8:
            made = withUrl<CCGameCenterAchievementData>();
            break;
        case 9:
            made = withUrl<CCPlayerData>();
            break;
        case 10:
            made = withUrl<CCAchievementData>();
            break;
        case 11:
            made = withUrl<CCAffiliateData>();
            break;
        // Unknown numbers, negatives included, return here before anything is allocated or
        // stamped.
        default:
            return nullptr;
    }
    made->_dataType = type;
    return made;
}

}  // namespace quillet
