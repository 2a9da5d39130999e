#include "Quillet/core/server/CCUIDescription.h"

namespace quillet {

bool CCUIDescription::initWithURL(const std::optional<platform::net::URL>& url, int priority,
                                  int subPriority) {
    return initWithURL(url, priority, subPriority, 1);
}

bool CCUIDescription::initWithURL(const std::optional<platform::net::URL>& url, int priority, int subPriority,
                                  int viewType) {
    if (!init()) return false;
    _dataType = 2;
    _url = url;
    _fetchPriority = priority + subPriority;
    _uiViewType = viewType;
    return true;
}

bool CCUIDescription::cacheWordsContain(const char* word) const {
    if (!_mainDataDictionary) return false;
    const platform::Value& words = (*_mainDataDictionary)["cache"];
    return words.isString() && words.asString().find(word) != std::string::npos;
}

bool CCUIDescription::isCacheControlInitial() const { return cacheWordsContain("basedata"); }
bool CCUIDescription::isCacheControlMutable() const {
    return cacheWordsContain("mutable") || isCacheControlNoCache();
}
bool CCUIDescription::isCacheControlUpdateGlobalNav() const { return cacheWordsContain("update_global_nav"); }
bool CCUIDescription::isCacheControlUpdatePlayerData() const { return cacheWordsContain("update_user_data"); }
bool CCUIDescription::isCacheControlSwitchedUser() const { return cacheWordsContain("switched_user"); }
bool CCUIDescription::isCacheControlNoCache() const { return cacheWordsContain("no_cache"); }

}  // namespace quillet
