#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/FakeSocialServer.h"
#include "tests/support/SolidPng.h"

// The social library's tablet screens as the tests serve them: a theme holding the two bars, the
// page rows and a pull tab, and the service's pages (a profile, a leaderboard, a splash and the bar
// page).
namespace testsupport {

/// Theme files by their names inside the theme ("padnav_left.ctd", "images/bar.png").
using ThemeFiles = std::vector<std::pair<std::string, std::string>>;

/// The tablet's bars: the full bar of 92 x 626 points with three tabs, a back and a close button,
/// and the basic bar of 92 x 353 with the splash tab; both drawn with `barPng`. Tab badges are red.
inline ThemeFiles tabletBarFiles(const std::string& barPng) {
    return {
        {"padnav_left.ctd", R"({"items":[
            {"id":"background","type":"image","themesrc":"images/bar.png","x":0,"y":0,"w":92,"h":626},
            {"id":"profiletab","type":"tab","href":"profile.cuid","x":0,"y":100,"w":92,"h":80},
            {"id":"leaderboardtab","type":"tab","href":"leaderboard.cuid","x":0,"y":200,"w":92,"h":80},
            {"id":"challengestab","type":"tab","href":"challenges.cuid","x":0,"y":300,"w":92,"h":80},
            {"id":"backbutton","type":"button","x":0,"y":0,"w":92,"h":60},
            {"id":"closebutton","type":"button","x":0,"y":560,"w":92,"h":60}]})"},
        {"padnav_basic_left.ctd", R"({"items":[
            {"id":"background","type":"image","themesrc":"images/bar.png","x":0,"y":0,"w":92,"h":353},
            {"id":"splashtab","type":"tab","href":"splash.cuid","x":0,"y":100,"w":92,"h":80},
            {"id":"backbutton","type":"button","x":0,"y":0,"w":92,"h":60},
            {"id":"closebutton","type":"button","x":0,"y":280,"w":92,"h":60}]})"},
        {"progress_indicator_big.ctd",
         R"({"items":[{"id":"background","type":"image","x":0,"y":0,"w":320,"h":60}]})"},
        {"progress_indicator_big_noback.ctd",
         R"({"items":[{"id":"background","type":"image","x":0,"y":0,"w":320,"h":30}]})"},
        {"images/bar.png", barPng},
        {"images/global_components/badge.png", solidPng(30, 30, 255, 0, 0)},
    };
}

/// The skins of the service's pages: the master skin (white tables without group headers), a blue
/// row and a green row, each 100 points high.
inline ThemeFiles screenPageSkins() {
    return {
        {"master.ctd", R"({"tablebackgroundcolor":"FFFFFF","tablegroupheaderheight":0,"items":[]})"},
        {"bluerow.ctd",
         R"({"items":[{"id":"background","type":"image","themesrc":"images/blue.png","x":0,"y":0,"w":320,"h":100}]})"},
        {"greenrow.ctd",
         R"({"items":[{"id":"background","type":"image","themesrc":"images/green.png","x":0,"y":0,"w":320,"h":100}]})"},
        {"images/blue.png", solidPng(320, 100, 0, 0, 255)},
        {"images/green.png", solidPng(320, 100, 0, 255, 0)},
    };
}

/// The service's own pull tab on the bottom edge of the tablet: its tab views (the "quillet" tab's
/// skins) of 320 x 400 points drawn with `tabPng`, a tab of 100 x 25 at their top leading to the
/// profile; at rest just below the screen, from x 352 in landscape.
inline ThemeFiles bottomPullTabFiles(const std::string& tabPng) {
    const std::string tab = R"({"items":[
        {"id":"background","type":"image","themesrc":"images/pulltab.png","x":0,"y":0,"w":320,"h":400},
        {"id":"profiletab","type":"tab","href":"profile.cuid","x":0,"y":0,"w":100,"h":25}]})";
    return {
        {"pulltab/bottom/quillet_portrait.ctd", tab},
        {"pulltab/bottom/quillet_landscape.ctd", tab},
        {"pulltab/bottom/overlay_position.ctd", R"({"iPadFrames":[
            {"id":"portrait","x":224,"y":1024,"w":320,"h":400},
            {"id":"landscapeleft","x":352,"y":768,"w":320,"h":400}]})"},
        {"images/pulltab.png", tabPng},
    };
}

/// Serves `files` under "/theme/" of the service's server; answers the theme's name for the
/// session, its URL.
inline std::string serveTheme(FakeSocialServer& server, const ThemeFiles& files) {
    for (const auto& [name, bytes] : files)
        server.http().reply("/theme/" + name, HttpReply::withStatus(200, bytes));
    return server.http().url("/theme");
}

/// The service's pages: "profile.cuid" of two blue rows, "leaderboard.cuid" of three green rows,
/// "splash.cuid" of one blue row, and the bar page "globalnav.cuid" with a badge of 3 on the
/// profile tab.
inline void serveScreenPages(FakeSocialServer& server) {
    const auto rows = [](const char* type, int count) {
        std::string items;
        for (int i = 0; i < count; ++i) items += std::string(i ? "," : "") + R"({"type":")" + type + R"("})";
        return R"({"groups":[{"items":[)" + items + "]}]}";
    };
    server.setPage("profile.cuid", rows("bluerow", 2));
    server.setPage("leaderboard.cuid", rows("greenrow", 3));
    server.setPage("splash.cuid", rows("bluerow", 1));
    server.setPage("globalnav.cuid", R"({"uidata":{"type":"padnav_left","profiletab":3}})");
}

}  // namespace testsupport
