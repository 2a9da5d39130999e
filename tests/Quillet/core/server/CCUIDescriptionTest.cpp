/*
 * Checks CCUIDescription, a page description held as a parsed JSON dictionary. It covers the read
 * accessors, insert and remove in place, the cache-word and table-kind queries, and the
 * prefetching of linked pages and images into a fetch queue. Every test builds its page through
 * page(), which fixes the URL and sets _mainDataDictionary directly, so no fetch takes place.
 * Prefetch tests register existing data with a RecordingFetchQueue through hold(). They then read
 * back, in queue order, what was queued with its priority and sub-priority.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/server/CCImageData.h"
#include "Quillet/core/server/CCUIDescription.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingFetchQueue.h"

namespace quillet {
namespace {

using platform::Ref;
using platform::Value;

// Makes a page for a fixed URL, passing the numbers 10 and 2 to initWithURL. When json is given,
// the text must parse to a JSON object or the test fails. A failed parse leaves the page with no
// data, the same as the no-argument form.
Ref<CCUIDescription> page(const char* json = nullptr) {
    auto made = Ref<CCUIDescription>::adopt(new CCUIDescription);
    made->initWithURL(platform::net::URL::parse("https://h/quillet/profile.cuid"), 10, 2);
    if (json) {
        const std::optional<Value> document = JSONValue(json);
        EXPECT_TRUE(document && document->isDictionary()) << json;
        if (document && document->isDictionary()) made->_mainDataDictionary = document->asDictionary();
    }
    return made;
}

// Reads the element's "type" as a string so tests can compare found elements by name. A null
// pointer gives the text "nil", which no element in these documents uses as its type.
std::string typeOf(const Value* element) { return element ? (*element)["type"].stringValue() : "nil"; }

TEST(CCUIDescriptionTest, CacheWordsAreFoundInsideTheCacheText) {
    struct Case {
        std::optional<Value> cache;  // nullopt: no data at all
        bool initial, isMutable, globalNav, playerData, switchedUser, noCache;
    };
    // Each row gives the cache value and the six answers expected. nullopt leaves the page with no
    // dictionary at all, Value() gives a dictionary with no "cache" key, and 7 is a cache value
    // that is not text; all three answer false everywhere. Words are found anywhere in the text,
    // whether spaces or commas separate them.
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
        Ref<CCUIDescription> held = page();
        if (c.cache) {
            held->_mainDataDictionary = Value::Dictionary{};
            if (!c.cache->isNull()) held->_mainDataDictionary->set("cache", *c.cache);
        }
        EXPECT_EQ(held->isCacheControlInitial(), c.initial);
        EXPECT_EQ(held->isCacheControlMutable(), c.isMutable);
        EXPECT_EQ(held->isCacheControlUpdateGlobalNav(), c.globalNav);
        EXPECT_EQ(held->isCacheControlUpdatePlayerData(), c.playerData);
        EXPECT_EQ(held->isCacheControlSwitchedUser(), c.switchedUser);
        EXPECT_EQ(held->isCacheControlNoCache(), c.noCache);
        // Cache words leave the numbers set by page() alone. The fetch priority expected is 12,
        // the 10 and 2 given to initWithURL added together, and the view type stays 1.
        EXPECT_EQ(held->_fetchPriority, 12);
        EXPECT_EQ(held->_uiViewType, 1);
    }
}

// The first group has a title and the second has none. The second group's items include a bare
// number and an element whose type is not text, and a plain string stands in place of a third
// group, so the accessors meet each kind of bad entry. Only row_b carries "redirect".
constexpr const char* kScreen = R"({
  "title": "Friends", "uitype": "groupedtable",
  "groups": [
    {"title": "Top", "items": [{"type": "row_a"}, {"type": "row_b", "redirect": 0}]},
    {"items": [{"type": "row_c"}, 5, {"type": 7}]},
    "not a group"
  ],
  "tabs": [{"type": "tab_a"}],
  "uidata": {"type": "dialog_onebutton"}
})";

TEST(CCUIDescriptionTest, AccessorsReadTheDocumentAndGiveNothingOutsideIt) {
    const Ref<CCUIDescription> screen = page(kScreen);
    const Ref<CCUIDescription> empty = page();
    testsupport::LogCapture log;
    struct Case {
        const char* what;
        std::string got, expected;
    };
    // elementForItem and elementTypeForItem take the item index first and the group second, so (1,
    // 0) is row_b, the second item of group 0. numberOfGroups counts the string entry too, giving
    // 3, while itemsInGroup answers 0 for it. Past-the-end and negative indexes give nil rather
    // than failing.
    const Case cases[] = {
        {"groups", std::to_string(screen->numberOfGroups()), "3"},
        {"title 0", screen->titleForGroup(0).value_or("nil"), "Top"},
        {"title 1", screen->titleForGroup(1).value_or("nil"), "nil"},
        {"title -1", screen->titleForGroup(-1).value_or("nil"), "nil"},
        {"items 0", std::to_string(screen->itemsInGroup(0)), "2"},
        {"items of a non-group", std::to_string(screen->itemsInGroup(2)), "0"},
        {"items past the end", std::to_string(screen->itemsInGroup(3)), "0"},
        {"element 1,0", typeOf(screen->elementForItem(1, 0)), "row_b"},
        {"element 0,1", typeOf(screen->elementForItem(0, 1)), "row_c"},
        {"element not an object", typeOf(screen->elementForItem(1, 1)), "nil"},
        {"element past the end", typeOf(screen->elementForItem(2, 0)), "nil"},
        {"element negative", typeOf(screen->elementForItem(-1, 0)), "nil"},
        {"type 0,0", screen->elementTypeForItem(0, 0).value_or("nil"), "row_a"},
        {"type not a string", screen->elementTypeForItem(2, 1).value_or("nil"), "nil"},
        {"tabs", std::to_string(screen->numberOfTabs()), "1"},
        {"tab 0", typeOf(screen->elementForTab(0)), "tab_a"},
        {"tab 1", typeOf(screen->elementForTab(1)), "nil"},
        {"flat", typeOf(screen->flatUIElement()), "dialog_onebutton"},
        {"title", screen->viewTitle().value_or("nil"), "Friends"},
        {"style", std::to_string(screen->uiTypeAsTableViewStyle()), "1"},
        {"no data: groups", std::to_string(empty->numberOfGroups()), "0"},
        {"no data: items", std::to_string(empty->itemsInGroup(0)), "0"},
        {"no data: element", typeOf(empty->elementForItem(0, 0)), "nil"},
        {"no data: tabs", std::to_string(empty->numberOfTabs()), "0"},
        {"no data: flat", typeOf(empty->flatUIElement()), "nil"},
        {"no data: title", empty->viewTitle().value_or("nil"), "nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // Asking for item 2 of group 0, which holds two items, logs that index together with the
    // group's size.
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [](const std::string& line) {
        return line.find("no item at index 2 of 2") != std::string::npos;
    }));
}

TEST(CCUIDescriptionTest, TableKindsMatchTheWordExactly) {
    // Only the three exact words map to kinds 1 to 3. Different case, another word, a number or a
    // missing uitype all give 0, and only kind 1 becomes table style 1.
    const std::pair<const char*, int> cases[] = {
        {R"({"uitype":"groupedtable"})", 1},
        {R"({"uitype":"plaintable"})", 2},
        {R"({"uitype":"toplevel"})", 3},
        {R"({"uitype":"GroupedTable"})", 0},
        {R"({"uitype":"dialog_popup"})", 0},
        {R"({"uitype":1})", 0},
        {R"({})", 0},
    };
    for (const auto& [json, type] : cases) {
        const Ref<CCUIDescription> screen = page(json);
        EXPECT_EQ(screen->uiType(), type) << json;
        EXPECT_EQ(screen->uiTypeAsTableViewStyle(), type == 1 ? 1 : 0) << json;
    }
}

TEST(CCUIDescriptionTest, InsertAndRemoveChangeTheHeldDocumentWithinItsBounds) {
    const Ref<CCUIDescription> screen = page(kScreen);
    testsupport::LogCapture log;
    // Insert takes the element, then the item index, then the group. Group 0 starts as row_a,
    // row_b, and index 0 puts back_bar in front. Index 3 then equals the new count and appends
    // tail, giving back_bar, row_a, row_b, tail. Index 5 is beyond the count and group 9 does not
    // exist, so both return false and change nothing.
    EXPECT_TRUE(screen->insertElement(Value::Dictionary{{"type", "back_bar"}}, 0, 0));
    EXPECT_TRUE(screen->insertElement(Value::Dictionary{{"type", "tail"}}, 3, 0));
    EXPECT_FALSE(screen->insertElement(Value::Dictionary{{"type", "far"}}, 5, 0));
    EXPECT_FALSE(screen->insertElement(Value::Dictionary{{"type", "nowhere"}}, 0, 9));
    EXPECT_EQ(screen->itemsInGroup(0), 4);
    EXPECT_EQ(typeOf(screen->elementForItem(0, 0)), "back_bar");
    EXPECT_EQ(typeOf(screen->elementForItem(3, 0)), "tail");
    // Removing item 1 drops row_a, leaving back_bar, row_b, tail. Index 3 now equals the count and
    // group 7 does not exist, so those removals fail and the group keeps three items.
    EXPECT_TRUE(screen->removeElementForItem(1, 0));
    EXPECT_FALSE(screen->removeElementForItem(3, 0));
    EXPECT_FALSE(screen->removeElementForItem(0, 7));
    EXPECT_EQ(typeOf(screen->elementForItem(1, 0)), "row_b");
    EXPECT_EQ(screen->itemsInGroup(0), 3);
}

TEST(CCUIDescriptionTest, ActivationLinksCountOnlyWithAButtonTextOtherThanCancel) {
    // The element needs a text href naming one of the activation links and a text other than
    // Cancel. A link found after other words still counts, but the same link followed by a path
    // does not. A missing text or a non-text href never counts.
    const std::pair<const char*, bool> cases[] = {
        {R"({"href":"quillet://activateui","text":"Play"})", true},
        {R"({"href":"quillet://activateuiasguest","text":"Guest"})", true},
        {R"({"href":"x quillet-activateui://now","text":"Go"})", true},
        {R"({"href":"quillet-activateuiasguest://now","text":"Go"})", true},
        {R"({"href":"quillet://activateui","text":"Cancel"})", false},
        {R"({"href":"quillet://activateui"})", false},
        {R"({"href":"quillet://activateui/more","text":"Go"})", false},
        {R"({"text":"Play"})", false},
        {R"({"href":7,"text":"Play"})", false},
    };
    for (const auto& [element, expected] : cases) {
        // Each element is placed second in the first group, after a plain item, so the search has
        // to look past the first item to find it.
        const std::string json = std::string(R"({"groups":[{"items":[{"type":"x"},)") + element + "]}]}";
        EXPECT_EQ(page(json.c_str())->containsActivateUi(), expected) << element;
    }
    EXPECT_FALSE(page()->containsActivateUi());
}

TEST(CCUIDescriptionTest, RedirectIsTheFirstElementCarryingTheKey) {
    // The first element that has the key at all wins, searched group by group and then item by
    // item, even when its value is null as for b. A groups value that is not a list gives nil.
    const std::pair<const char*, const char*> cases[] = {
        {kScreen, "row_b"},
        {R"({"groups":[{"items":[{"type":"a"}]},{"items":[{"type":"b","redirect":null},{"type":"c","redirect":1}]}]})",
         "b"},
        {R"({"groups":[{"items":[{"type":"a"}]}]})", "nil"},
        {R"({"groups":"none"})", "nil"},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(typeOf(page(json)->uiElementForRedirect()), expected) << json;
    EXPECT_EQ(typeOf(page()->uiElementForRedirect()), "nil");
}

TEST(CCUIDescriptionTest, PagesArePrefetchedAtTheBasePlusTheirOwnPriorityUnlessFresh) {
    // Of these items only a.cuid and stale.cuid are queued. b has no prefetch number, the third
    // item has no href, and fresh.cuid is held as already fetched this session. stale's prefetch
    // is the text "7" and still counts as 7.
    const Ref<CCUIDescription> screen = page(R"({"groups":[
        {"items":[{"type":"r","href":"https://h/quillet/a.cuid","prefetch":3},
                  {"type":"r","href":"https://h/quillet/b.cuid"},
                  {"type":"r","prefetch":4},
                  {"type":"r","href":"https://h/quillet/fresh.cuid","prefetch":1}]},
        {"items":[{"type":"r","href":"https://h/quillet/stale.cuid","prefetch":"7"}]}]})");
    testsupport::RecordingFetchQueue queue;
    const Ref<CCUIDescription> fresh = page();
    fresh->_url = platform::net::URL::parse("https://h/quillet/fresh.cuid");
    fresh->_freshThisSession = true;
    const Ref<CCUIDescription> stale = page();
    stale->_url = platform::net::URL::parse("https://h/quillet/stale.cuid");
    // Held data stand for pages the queue already knows by URL. The stale page is reused when
    // queued, while the fresh one keeps its page from being queued again.
    queue.hold(fresh.get());
    queue.hold(stale.get());

    // Base 100 becomes the queue priority, and each item's prefetch number becomes its
    // sub-priority.
    screen->queuePrefetchItemsWithBasePriority(100, &queue);

    ASSERT_EQ(queue.queued.size(), 2u);
    EXPECT_EQ(queue.queued[0].url, "https://h/quillet/a.cuid");
    EXPECT_EQ(queue.queued[0].priority, 100);
    EXPECT_EQ(queue.queued[0].subPriority, 3);
    // New data made for a.cuid get data type 2 and a fetch priority of 100 + 3 = 103.
    EXPECT_EQ(queue.queued[0].data->_dataType, 2);
    EXPECT_EQ(queue.queued[0].data->_fetchPriority, 103);
    // The held stale page itself is queued, not new data, at 100 + 7 = 107 in all.
    EXPECT_EQ(queue.queued[1].data.get(), stale.get());
    EXPECT_EQ(queue.queued[1].priority + queue.queued[1].subPriority, 107);
}

TEST(CCUIDescriptionTest, BannerImagesAreNumberedPerGroupByTheOnesQueued) {
    // Only banner items with a real image URL are queued. The blank image, the row's image, the
    // already fresh image and the banner with no image are all passed over.
    const Ref<CCUIDescription> screen = page(R"({"groups":[
        {"items":[{"type":"banner","image":"blank"},
                  {"type":"banner","image":"https://img/1.png"},
                  {"type":"row","image":"https://img/row.png"},
                  {"type":"banner","image":"https://img/fresh.png"},
                  {"type":"banner"},
                  {"type":"banner","image":"https://img/2.png"}]},
        {"items":[{"type":"banner","image":"https://img/3.png"}]}]})");
    testsupport::RecordingFetchQueue queue;
    auto fresh = Ref<CCImageData>::adopt(new CCImageData);
    fresh->initWithURL(platform::net::URL::parse("https://img/fresh.png"));
    fresh->_freshThisSession = true;
    queue.hold(fresh.get());

    const auto urls = screen->queuePrefetchImageUrls(&queue);

    ASSERT_TRUE(urls);
    EXPECT_EQ(*urls,
              (std::vector<std::string>{"https://img/1.png", "https://img/2.png", "https://img/3.png"}));
    ASSERT_EQ(queue.queued.size(), 3u);
    // Sub-priorities count the banners actually queued in each group. 1.png is 0, and 2.png is 1
    // because the skipped fresh image took no number. 3.png starts group 1 at 0 again.
    const int expectedIndexes[] = {0, 1, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(queue.queued[i].priority, 400);
        EXPECT_EQ(queue.queued[i].subPriority, expectedIndexes[i]);
        EXPECT_EQ(queue.queued[i].data->_dataType, CCAbstractServerData::dataTypeFromString(KDataTypeImage));
    }
    // With no document there is no list at all, while an empty document gives an empty list;
    // value_or tells the two apart.
    EXPECT_FALSE(page()->queuePrefetchImageUrls(&queue));
    EXPECT_EQ(page(R"({})")->queuePrefetchImageUrls(&queue).value_or(std::vector<std::string>{"nil"}),
              std::vector<std::string>{});
}

TEST(CCUIDescriptionTest, RowImagesAndSingleImagesQueueAtFourHundred) {
    const Ref<CCUIDescription> screen =
        page(R"({"groups":[{"items":[{"type":"r"},{"type":"r","image":"https://img/row.png"}]}]})");
    testsupport::RecordingFetchQueue queue;
    // Row 1 has an image and queues it with sub-priority 0. Row 0 has no image and row 9 does not
    // exist, so neither adds anything.
    screen->queuePrefetchImageUrlByRowIndex(1, &queue);
    screen->queuePrefetchImageUrlByRowIndex(0, &queue);
    screen->queuePrefetchImageUrlByRowIndex(9, &queue);
    // A blank or null image value returns false without queueing anything. A URL with sub-priority
    // 5 is queued at 400 + 5 = 405.
    EXPECT_FALSE(screen->prefetchImageUrl(Value("blank"), 3, &queue));
    EXPECT_FALSE(screen->prefetchImageUrl(Value(), 3, &queue));
    EXPECT_TRUE(screen->prefetchImageUrl(Value("https://img/x.png"), 5, &queue));
    ASSERT_EQ(queue.queued.size(), 2u);
    EXPECT_EQ(queue.queued[0].url, "https://img/row.png");
    EXPECT_EQ(queue.queued[0].subPriority, 0);
    EXPECT_EQ(queue.queued[1].priority + queue.queued[1].subPriority, 405);
}

}  // namespace
}  // namespace quillet
