/*
 * Maps the pull tab's edge numbers, tab words and custom tab ids to the names the theme uses for
 * skins, pages and images. Each lookup scans a constant table, and unknown input falls back to a
 * default: the bottom edge, the "news" skin, "<id>.cuid" as the page, or the id itself as the
 * image base. withTabItems brings the page and image lookups together to fill a skin's tab items
 * from a list of ids.
 */
#include "Quillet/core/session/CCPullTabTable.h"

#include <array>
#include <string_view>

#include "platform/foundation/Format.h"

namespace quillet::pulltab {

using platform::Value;

namespace {

// Indexed by edge number; normalisedEdge keeps every index in range.
constexpr std::array<const char*, 4> kEdgeNames = {"bottom", "right", "top", "left"};
constexpr int kBottomEdge = 0;

struct TabWord {
    const char* word;
    const char* skin;
};
/// The skin names are "<skin>_portrait" and "<skin>_landscape".
constexpr TabWord kTabWords[] = {
    {"news", "news"},       {"achievements", "achievements"}, {"leaderboards", "leaderboard"},
    {"gifting", "gifting"}, {"challenges", "challenges"},     {"profile", "profile"},
    {"quillet", "quillet"}, {"findfriends", "findfriends"},
};

struct CustomTab {
    const char* id;
    const char* page;
    /// nullptr: the id itself.
    const char* imageBase;
};
// An id not listed here still gets a page and images, because cuidForTabIdString and
// baseImageForTabIdString fall back to the id itself.
constexpr CustomTab kCustomTabs[] = {
    {"leaderboards", "leaderboard.cuid", nullptr},
    {"news", "inbox.cuid", nullptr},
    {"gifting", "promotional_gifts.cuid", nullptr},
    {"virtualgoods", "virtual_goods_store.cuid", nullptr},
    {"virtualcurrencies", "virtual_currencies.cuid", nullptr},
    {"findfriends", "find_friends.cuid", "find_friends"},
    {"facebook", "facebook_settings.cuid", "facebook"},
    {"twitter", "twitter_settings.cuid", "twitter"},
    {"giftsandmarket", "gifts_and_market.cuid", "gifting"},
    {"settings", "account_settings.cuid", "settings"},
    {"switchuser", "logout", "switch_user"},
};

const CustomTab* customTab(std::string_view id) {
    for (const CustomTab& tab : kCustomTabs) {
        if (id == tab.id) return &tab;
    }
    return nullptr;
}

SkinNames namesOf(const std::string& skin, bool twoStage) {
    return {skin + "_portrait", skin + "_landscape", twoStage};
}

}  // namespace

// Out-of-range numbers become the bottom edge: 5 or -1 gives 0, so edgeStringFromEdge(5) is
// "bottom".
int normalisedEdge(int edge) { return edge >= 0 && edge < int(kEdgeNames.size()) ? edge : kBottomEdge; }

std::string edgeStringFromEdge(int edge) { return kEdgeNames[normalisedEdge(edge)]; }

SkinNames skinsForTabWord(const std::string& tabWord, int edge) {
    std::string skin = "news";
    // The loop has no break, so a later match would win; the words are distinct, so at most one
    // matches. Note that "leaderboards" maps to the skin "leaderboard".
    for (const TabWord& known : kTabWords) {
        if (tabWord == known.word) skin = known.skin;
    }
    // Only the news skin on the bottom edge is single-stage. An unknown word "foo" on edge 7 takes
    // the "news" skin, and its edge normalises to 0, so twoStage is false.
    return namesOf(skin, !(skin == "news" && normalisedEdge(edge) == kBottomEdge));
}

SkinNames skinsForTabCount(std::size_t count) {
    // The count is clamped to 1..4: 0 gives "quillet_1tab_portrait" and 6 gives
    // "quillet_4tab_portrait".
    const std::size_t tabs = count < 1 ? 1 : count > 4 ? 4 : count;
    return namesOf(platform::format("quillet_%zutab", tabs), true);
}

std::string skinPath(int edge, const std::string& skin) {
    return "pulltab/" + edgeStringFromEdge(edge) + "/" + skin;
}

std::string cuidForTabIdString(const std::string& tabId) {
    const CustomTab* tab = customTab(tabId);
    return tab ? tab->page : tabId + ".cuid";
}

std::string baseImageForTabIdString(const std::string& tabId) {
    const CustomTab* tab = customTab(tabId);
    return tab && tab->imageBase ? tab->imageBase : tabId;
}

Value withTabItems(Value skin, const std::vector<std::string>& tabIds, int edge) {
    // A skin that is not a dictionary, or has no "items" array, comes back unchanged.
    Value* items = skin.isDictionary() ? skin.asDictionary().find("items") : nullptr;
    if (!items || !items->isArray()) return skin;
    const std::string edgeName = edgeStringFromEdge(edge);
    auto next = tabIds.begin();
    for (Value& item : items->asArray()) {
        if (next == tabIds.end()) break;
        // Only items whose "type" is "tab" take an id. Other items are skipped without using one,
        // so the ids fill the tab items in order.
        if (!item.isDictionary() || item["type"] != Value("tab")) continue;
        const std::string& id = *next++;
        const std::string image = baseImageForTabIdString(id);
        auto imagePath = [&](const char* suffix) {
            // For example, edge 1 and id "findfriends" have the image base "find_friends", which
            // gives "images/pulltab_right/tab_find_friends_contract.png" for the "_contract"
            // suffix.
            return platform::format("images/pulltab_%s/tab_%s%s.png", edgeName.c_str(), image.c_str(),
                                    suffix);
        };
        Value::Dictionary& fields = item.asDictionary();
        // Continuing the example, href is "find_friends.cuid" and id becomes "findfriendstab".
        fields.set("href", cuidForTabIdString(id));
        fields.set("image", imagePath(""));
        fields.set("contractimage", imagePath("_contract"));
        fields.set("expandimage", imagePath("_expand"));
        fields.set("id", id + "tab");
    }
    return skin;
}

}  // namespace quillet::pulltab
