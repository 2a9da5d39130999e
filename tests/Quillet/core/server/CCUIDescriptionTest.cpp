#include <gtest/gtest.h>

#include "Quillet/core/server/CCUIDescription.h"

namespace quillet {
namespace {

using platform::Value;

TEST(CCUIDescriptionTest, CacheWordsAreFoundInsideTheCacheText) {
    struct Case {
        std::optional<Value> cache;  // nullopt: no data at all
        bool initial, isMutable, globalNav, playerData, switchedUser, noCache;
    };
    const Case cases[] = {
        {std::nullopt, false, false, false, false, false, false},
        {Value(), false, false, false, false, false, false},
        {Value(7), false, false, false, false, false, false},
        {Value("basedata"), true, false, false, false, false, false},
        {Value("no_cache"), false, true, false, false, false, true},
        {Value("immutable update_user_data"), false, true, false, true, false, false},
        {Value("update_global_nav,switched_user"), false, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cache ? c.cache->stringValue() : "no data");
        auto* page = new CCUIDescription;
        platform::Ref<CCUIDescription> held = platform::Ref<CCUIDescription>::adopt(page);
        page->initWithURL(platform::net::URL::parse("https://h/quillet/profile.cuid"), 10, 2);
        if (c.cache) {
            page->_mainDataDictionary = Value::Dictionary{};
            if (!c.cache->isNull()) page->_mainDataDictionary->set("cache", *c.cache);
        }
        EXPECT_EQ(page->isCacheControlInitial(), c.initial);
        EXPECT_EQ(page->isCacheControlMutable(), c.isMutable);
        EXPECT_EQ(page->isCacheControlUpdateGlobalNav(), c.globalNav);
        EXPECT_EQ(page->isCacheControlUpdatePlayerData(), c.playerData);
        EXPECT_EQ(page->isCacheControlSwitchedUser(), c.switchedUser);
        EXPECT_EQ(page->isCacheControlNoCache(), c.noCache);
        EXPECT_EQ(page->_fetchPriority, 12);
        EXPECT_EQ(page->_uiViewType, 1);
    }
}

}  // namespace
}  // namespace quillet
