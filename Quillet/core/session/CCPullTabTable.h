#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace quillet {

/// The pull tab's edges, skins, pages and images, as the theme names them.
namespace pulltab {

/// "bottom" (0), "right" (1), "top" (2), "left" (3); any other edge is the bottom one.
std::string edgeStringFromEdge(int edge);
/// The edge itself, or 0 (bottom) for a number that names none.
int normalisedEdge(int edge);

struct SkinNames {
    std::string portrait;
    std::string landscape;
    /// The tab opens to a banner first, then to its pages.
    bool twoStage = true;
};

/// The skins of a pull tab on one of the library's words ("news", "achievements" ...); an unknown
/// word is "news". The news tab on the bottom edge shows its banner at once.
SkinNames skinsForTabWord(const std::string& tabWord, int edge);
/// The skins of a pull tab on a list of tabs: those made for that many tabs, at most 4.
SkinNames skinsForTabCount(std::size_t count);

/// "pulltab/<edge name>/<skin>".
std::string skinPath(int edge, const std::string& skin);

/// The page of a tab of a custom list ("leaderboards" is "leaderboard.cuid", an unknown id "<id>.cuid").
std::string cuidForTabIdString(const std::string& tabId);
/// The base name of a custom tab's images.
std::string baseImageForTabIdString(const std::string& tabId);

/// The skin with its tab items filled from the list, in order: page, images and id. Items beyond the
/// list keep what the theme gave them.
platform::Value withTabItems(platform::Value skin, const std::vector<std::string>& tabIds, int edge);

}  // namespace pulltab
}  // namespace quillet
