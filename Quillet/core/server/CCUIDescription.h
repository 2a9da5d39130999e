#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/server/CCAbstractServerData.h"

namespace quillet {

class CCFetchQueue;

/// A screen the service describes: a JSON document of groups of elements (the table's sections
/// and rows), tabs, or one flat element ("uidata") for dialogs, with its title, table kind and
/// cache words. An element's "type" names the skin that draws it. Lookups outside the document
/// (no data, a missing array, an index out of range, an entry that is not an object) give
/// nullptr and counts of 0.
class CCUIDescription : public CCAbstractServerData {
public:
    PF_NO_FACTORY(CCUIDescription, serverData);
    /// Fetched at `priority` + `subPriority`, for a full-screen view (view type 1).
    bool initWithURL(const std::optional<platform::net::URL>& url, int priority, int subPriority);
    /// View type 2 is a page of the pull tab.
    bool initWithURL(const std::optional<platform::net::URL>& url, int priority, int subPriority,
                     int viewType);

    // Groups, their elements and the tabs.
    int numberOfGroups() const;
    std::optional<std::string> titleForGroup(int group) const;
    int itemsInGroup(int group) const;
    const platform::Value* elementForItem(int item, int group) const;
    /// The element's "type" when it is a string.
    std::optional<std::string> elementTypeForItem(int item, int group) const;
    /// Whether there was such an element to remove.
    bool removeElementForItem(int item, int group);
    /// Inserts at `index` (0 to the group's count); whether the group and index exist.
    bool insertElement(const platform::Value& element, int index, int group);
    int numberOfTabs() const;
    const platform::Value* elementForTab(int tab) const;
    /// The single element of a flat screen ("uidata").
    const platform::Value* flatUIElement() const;

    std::optional<std::string> viewTitle() const;
    /// 1 "groupedtable", 2 "plaintable", 3 "toplevel", else 0.
    int uiType() const;
    /// 1 (grouped) for a grouped table, else 0 (plain).
    int uiTypeAsTableViewStyle() const;

    // The cache words; each is false without data or without "cache".
    /// "basedata": kept across runs and through partial cleans.
    bool isCacheControlInitial() const;
    /// "mutable", or "no_cache".
    bool isCacheControlMutable() const;
    bool isCacheControlUpdateGlobalNav() const;
    bool isCacheControlUpdatePlayerData() const;
    bool isCacheControlSwitchedUser() const;
    bool isCacheControlNoCache() const;

    // Fetching ahead, through `queue` (the shared fetch manager when none is given).
    /// Queues the "href" page of every element with "prefetch" P at `basePriority` + P, unless it
    /// is fresh this session.
    void queuePrefetchItemsWithBasePriority(int basePriority, CCFetchQueue* queue = nullptr);
    /// Queues the "image" of every "banner" element, numbered per group from 0 by the ones
    /// queued; answers the URLs queued (nullopt without data).
    std::optional<std::vector<std::string>> queuePrefetchImageUrls(CCFetchQueue* queue = nullptr);
    /// Queues the "image" of that row of the first group at index 0.
    void queuePrefetchImageUrlByRowIndex(int row, CCFetchQueue* queue = nullptr);
    /// Queues an image at 400 + `priorityIndex` unless it is "blank", no URL or fresh this session.
    bool prefetchImageUrl(const platform::Value& url, int priorityIndex, CCFetchQueue* queue = nullptr);

    /// Some element with a "text" other than "Cancel" links to the activation of the interface.
    bool containsActivateUi() const;
    /// The first element with a "redirect" key.
    const platform::Value* uiElementForRedirect() const;

protected:
    ~CCUIDescription() override = default;

private:
    bool cacheWordsContain(const char* word) const;
    const platform::Value::Array* groups() const;
    const platform::Value::Array* itemsOf(int group) const;
    platform::Value::Array* mutableItemsOf(int group);
    /// Every element of every group, in order; stops when `visit` answers true.
    template <typename Visit>
    void forEachElement(Visit visit) const;
};

}  // namespace quillet
