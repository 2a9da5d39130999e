/*
 * Answers lookups into the screen document held in _mainDataDictionary and queues fetches for the
 * pages and images it links to. Every lookup goes through groups(), itemsOf() and entryAt(). These
 * turn a missing dictionary, a non-array, an out-of-range index or a non-object entry into
 * nullptr. forEachElement walks every group's object elements in order and stops early when the
 * visitor answers true; the prefetch, activation and redirect searches share it. Prefetching
 * reuses the object the fetch queue already holds for a URL and skips it when it is fresh this
 * session; otherwise it makes a new page or image object.
 */
#include "Quillet/core/server/CCUIDescription.h"

#include "Quillet/core/queues/CCFetchQueue.h"
#include "Quillet/core/server/CCImageData.h"
#include "platform/foundation/Log.h"

namespace quillet {

using platform::Value;

namespace {

// Base priority for images, so the image with priority index n is queued at 400 + n.
constexpr int kImagePriority = 400;

/// The entry at `index`, or nullptr (with a logged line) when the index is outside the array.
template <typename Array>
auto entryAt(Array* array, int index, const char* what) -> decltype(&(*array)[0]) {
    // A null array (no data, or no such group) returns quietly; only an index outside a real array
    // is logged.
    if (!array) return nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= array->size()) {
        platform::logMessage("[CCUIDescription] no %s at index %d of %zu", what, index, array->size());
        return nullptr;
    }
    return &(*array)[static_cast<std::size_t>(index)];
}

const Value* asElement(const Value* entry) { return entry && entry->isDictionary() ? entry : nullptr; }

std::optional<std::string> stringOf(const Value& value) {
    if (!value.isString()) return std::nullopt;
    return value.asString();
}

bool linksToActivation(const std::string& href) {
    return href == "quillet://activateui" || href == "quillet://activateuiasguest" ||
           href.find("quillet-activateui://") != std::string::npos ||
           href.find("quillet-activateuiasguest://") != std::string::npos;
}

}  // namespace

bool CCUIDescription::initWithURL(const std::optional<platform::net::URL>& url, int priority,
                                  int subPriority) {
    // The view type defaults to 1, a full-screen view.
    return initWithURL(url, priority, subPriority, 1);
}

bool CCUIDescription::initWithURL(const std::optional<platform::net::URL>& url, int priority, int subPriority,
                                  int viewType) {
    if (!init()) return false;
    // The screen type is set here too, so a page made directly rather than through
    // newServerDataOfType still reports type 2.
    _dataType = 2;
    _url = url;
    // Priorities add: base 300 with sub-priority 5 is stored as 305.
    _fetchPriority = priority + subPriority;
    _uiViewType = viewType;
    return true;
}

const Value::Array* CCUIDescription::groups() const {
    if (!_mainDataDictionary) return nullptr;
    // Anything other than an array under "groups" gives nullptr.
    const Value& groups = (*_mainDataDictionary)["groups"];
    return groups.isArray() ? &groups.asArray() : nullptr;
}

const Value::Array* CCUIDescription::itemsOf(int group) const {
    const Value* entry = asElement(entryAt(groups(), group, "group"));
    if (!entry) return nullptr;
    const Value& items = (*entry)["items"];
    return items.isArray() ? &items.asArray() : nullptr;
}

Value::Array* CCUIDescription::mutableItemsOf(int group) { return const_cast<Value::Array*>(itemsOf(group)); }

template <typename Visit>
void CCUIDescription::forEachElement(Visit visit) const {
    const Value::Array* all = groups();
    if (!all) return;
    for (const Value& group : *all) {
        // A group that is not an object or lacks an items array is skipped without ending the
        // walk; non-object elements are skipped as well, so the visitor only ever sees
        // dictionaries.
        if (!group.isDictionary() || !group["items"].isArray()) continue;
        for (const Value& element : group["items"].asArray())
            if (element.isDictionary() && visit(element)) return;
    }
}

int CCUIDescription::numberOfGroups() const {
    const Value::Array* all = groups();
    return all ? static_cast<int>(all->size()) : 0;
}

std::optional<std::string> CCUIDescription::titleForGroup(int group) const {
    const Value* entry = asElement(entryAt(groups(), group, "group"));
    return entry ? stringOf((*entry)["title"]) : std::nullopt;
}

int CCUIDescription::itemsInGroup(int group) const {
    const Value::Array* items = itemsOf(group);
    return items ? static_cast<int>(items->size()) : 0;
}

const Value* CCUIDescription::elementForItem(int item, int group) const {
    return asElement(entryAt(itemsOf(group), item, "item"));
}

std::optional<std::string> CCUIDescription::elementTypeForItem(int item, int group) const {
    const Value* element = elementForItem(item, group);
    return element ? stringOf((*element)["type"]) : std::nullopt;
}

bool CCUIDescription::removeElementForItem(int item, int group) {
    Value::Array* items = mutableItemsOf(group);
    // entryAt rejects both a missing group (null array) and a bad index before the erase, so an
    // invalid request leaves the items untouched.
    if (!entryAt(items, item, "item")) return false;
    items->erase(items->begin() + item);
    return true;
}

bool CCUIDescription::insertElement(const Value& element, int index, int group) {
    Value::Array* items = mutableItemsOf(group);
    if (!items) return false;
    // Unlike removal, the index may equal the count, which appends: with 3 items, indexes 0 to 3
    // are accepted.
    if (index < 0 || static_cast<std::size_t>(index) > items->size()) {
        platform::logMessage("[CCUIDescription] cannot insert at index %d of %zu", index, items->size());
        return false;
    }
    items->insert(items->begin() + index, element);
    return true;
}

int CCUIDescription::numberOfTabs() const {
    if (!_mainDataDictionary) return 0;
    const Value& tabs = (*_mainDataDictionary)["tabs"];
    return tabs.isArray() ? static_cast<int>(tabs.asArray().size()) : 0;
}

const Value* CCUIDescription::elementForTab(int tab) const {
    if (!_mainDataDictionary) return nullptr;
    const Value& tabs = (*_mainDataDictionary)["tabs"];
    return asElement(entryAt(tabs.isArray() ? &tabs.asArray() : nullptr, tab, "tab"));
}

const Value* CCUIDescription::flatUIElement() const {
    return _mainDataDictionary ? asElement(_mainDataDictionary->find("uidata")) : nullptr;
}

std::optional<std::string> CCUIDescription::viewTitle() const {
    return _mainDataDictionary ? stringOf((*_mainDataDictionary)["title"]) : std::nullopt;
}

int CCUIDescription::uiType() const {
    const std::optional<std::string> type =
        _mainDataDictionary ? stringOf((*_mainDataDictionary)["uitype"]) : std::nullopt;
    // A missing or non-string "uitype" and any unknown string all map to 0.
    if (!type) return 0;
    if (*type == "groupedtable") return 1;
    if (*type == "plaintable") return 2;
    if (*type == "toplevel") return 3;
    return 0;
}

// Only a grouped table (1) gives style 1; plain, toplevel and unknown kinds give 0.
int CCUIDescription::uiTypeAsTableViewStyle() const { return uiType() == 1 ? 1 : 0; }

bool CCUIDescription::cacheWordsContain(const char* word) const {
    if (!_mainDataDictionary) return false;
    const Value& words = (*_mainDataDictionary)["cache"];
    // This is a substring test with no separators, so "no_cache_mutable" satisfies both "no_cache"
    // and "mutable".
    return words.isString() && words.asString().find(word) != std::string::npos;
}

bool CCUIDescription::isCacheControlInitial() const { return cacheWordsContain("basedata"); }
bool CCUIDescription::isCacheControlMutable() const {
    // "no_cache" implies mutable, so a page that must not be cached is also treated as changeable.
    return cacheWordsContain("mutable") || isCacheControlNoCache();
}
bool CCUIDescription::isCacheControlUpdateGlobalNav() const { return cacheWordsContain("update_global_nav"); }
bool CCUIDescription::isCacheControlUpdatePlayerData() const { return cacheWordsContain("update_user_data"); }
bool CCUIDescription::isCacheControlSwitchedUser() const { return cacheWordsContain("switched_user"); }
bool CCUIDescription::isCacheControlNoCache() const { return cacheWordsContain("no_cache"); }

void CCUIDescription::queuePrefetchItemsWithBasePriority(int basePriority, CCFetchQueue* queue) {
    CCFetchQueue& fetches = fetchQueueOrShared(queue);
    forEachElement([&](const Value& element) {
        const Value& prefetch = element["prefetch"];
        const std::optional<std::string> href = stringOf(element["href"]);
        // An element needs both a non-null "prefetch" and a string "href"; answering false keeps
        // the walk going over every element.
        if (prefetch.isNull() || !href) return false;
        const std::optional<platform::net::URL> url = platform::net::URL::parse(*href);
        if (!url) {
            platform::logMessage("[CCUIDescription] cannot prefetch '%s': not a URL", href->c_str());
            return false;
        }
        // The prefetch value is the sub-priority: prefetch 5 under base 100 is queued at 105.
        const int subPriority = prefetch.intValue();
        platform::Ref<CCAbstractServerData> page(fetches.serverDataForURL(*url));
        // An object the queue already holds that is fresh this session is not queued again.
        if (page && page->_freshThisSession) return false;
        if (!page) {
            auto made = platform::Ref<CCUIDescription>::adopt(new CCUIDescription);
            made->initWithURL(url, basePriority, subPriority);
            page = platform::Ref<CCAbstractServerData>(made);
        }
        // An object the queue already held is requeued with the new priorities; a newly made one
        // was already given the same sum in initWithURL.
        fetches.queueServerData(page.get(), basePriority, subPriority);
        return false;
    });
}

std::optional<std::vector<std::string>> CCUIDescription::queuePrefetchImageUrls(CCFetchQueue* queue) {
    if (!_mainDataDictionary) return std::nullopt;
    std::vector<std::string> queued;
    queued.reserve(2);
    const Value::Array* all = groups();
    // With data but no groups, the answer is an empty list, not nullopt.
    if (!all) return queued;
    for (const Value& group : *all) {
        if (!group.isDictionary() || !group["items"].isArray()) continue;
        // The index restarts in each group and advances only for images actually queued. For
        // banners with images "blank", a and b, the blank one is skipped, a goes at 400 and b at
        // 401.
        int index = 0;
        for (const Value& element : group["items"].asArray()) {
            // The whole Value is compared with the string "banner", so a non-string type never
            // matches.
            if (!element.isDictionary() || element["type"] != Value("banner")) continue;
            if (!prefetchImageUrl(element["image"], index, queue)) continue;
            queued.push_back(element["image"].asString());
            ++index;
        }
    }
    return queued;
}

void CCUIDescription::queuePrefetchImageUrlByRowIndex(int row, CCFetchQueue* queue) {
    // Always group 0 and priority index 0; an out-of-range row is only logged by entryAt, and
    // nothing is queued.
    if (const Value* element = elementForItem(row, 0)) prefetchImageUrl((*element)["image"], 0, queue);
}

bool CCUIDescription::prefetchImageUrl(const Value& url, int priorityIndex, CCFetchQueue* queue) {
    // "blank" marks a banner without an image; answering false keeps it out of the caller's count
    // and list.
    if (!url.isString() || url.asString() == "blank") return false;
    const std::optional<platform::net::URL> parsed = platform::net::URL::parse(url.asString());
    if (!parsed) {
        platform::logMessage("[CCUIDescription] cannot prefetch image '%s': not a URL",
                             url.asString().c_str());
        return false;
    }
    CCFetchQueue& fetches = fetchQueueOrShared(queue);
    platform::Ref<CCAbstractServerData> image(fetches.serverDataForURL(*parsed));
    if (image && image->_freshThisSession) return false;
    if (!image) {
        auto made = platform::Ref<CCImageData>::adopt(new CCImageData);
        made->initWithURL(parsed);
        image = platform::Ref<CCAbstractServerData>(made);
    }
    fetches.queueServerData(image.get(), kImagePriority, priorityIndex);
    // True only when queued, which decides what queuePrefetchImageUrls records and counts.
    return true;
}

bool CCUIDescription::containsActivateUi() const {
    bool found = false;
    forEachElement([&](const Value& element) {
        const std::optional<std::string> href = stringOf(element["href"]);
        const std::optional<std::string> text = stringOf(element["text"]);
        // found is overwritten for each element, but the walk stops at the first true, so the
        // result is true exactly when some element matches.
        found = href && linksToActivation(*href) && text && *text != "Cancel";
        return found;
    });
    return found;
}

const Value* CCUIDescription::uiElementForRedirect() const {
    const Value* found = nullptr;
    forEachElement([&](const Value& element) {
        // forEachElement passes only objects, so asDictionary is only called on dictionaries; the
        // first element with the key ends the walk, and the answer points into the document.
        if (element.asDictionary().contains("redirect")) found = &element;
        return found != nullptr;
    });
    return found;
}

}  // namespace quillet
