// The tablet host's popover keeps each page at its own height whichever way the page comes in,
// pages the fetch manager already holds included.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/Quillet/ui/tablet/TabletFixture.h"

namespace tablettest {
namespace {

using platform::Value;
using quillet::CCPadTabController;

/// Pages of plain rows the fetch queue holds from the start: the profile of 3, "second.cuid" of 6
/// and "third.cuid" of 4.
class PopoverHeightTest : public TabletTest {
protected:
    PopoverHeightTest() {
        serveRows("profile.cuid", 3);
        serveRows("second.cuid", 6);
        serveRows("third.cuid", 4);
    }
    /// The fixture's own pages are held already (the first held for a URL is the one found).
    void serveRows(const std::string& page, int rows) {
        if (testsupport::givePlainRows(navSession_.fetch, std::string(kBase) + page, rows)) return;
        serve(page);
        testsupport::givePlainRows(navSession_.fetch, std::string(kBase) + page, rows);
    }
    /// The top popover's height and its page's rows' height, once the host settled.
    std::pair<float, float> shownHeights() {
        run(0.5);
        platform::ui::PopoverController* top = host_->popovers().top();
        quillet::CCGenericTableViewController* page = host_->currentDisplayedGenericTableViewController();
        if (!top || !page) return {-1, -2};
        page->tableView()->layoutIfNeeded();
        return {top->popoverContentSize().height, page->tableView()->contentSize().height};
    }
};

// From the profile (opened at its tab) and "second.cuid" opened over it by a row's link, every
// way a page comes into the popover shows it at the height of its rows.
TEST_F(PopoverHeightTest, EveryWayAPageComesInShowsItAtItsRowsHeight) {
    struct Way {
        const char* name;
        std::function<void(CCPadTabController&)> act;
        const char* page;
    };
    const auto link = [this](const char* page) {
        return [this, page](CCPadTabController& host) {
            host.pushView(host.pageForUrl(std::string(kBase) + page).get(), std::nullopt, 1, false);
        };
    };
    const Way ways[] = {
        {"a row's link to a third page", link("third.cuid"), "third.cuid"},
        {"a row's link to the page shown before", link("profile.cuid"), "profile.cuid"},
        {"the page's back bar", [](CCPadTabController& host) { host.genericTableViewControllerGotBackNav(); },
         "profile.cuid"},
        {"the bar's back button", [this](CCPadTabController&) { tap(barPoint(40, 30)); }, "profile.cuid"},
        {"OK after a page that failed",
         [&](CCPadTabController& host) {
             link("never-served.cuid")(host);
             run(0.5);
             host.genericTableViewControllerFailedToLoadPage(
                 host.currentDisplayedGenericTableViewController());
         },
         "second.cuid"},
        {"the profile's tab", [this](CCPadTabController&) { tap(barPoint(40, 140)); }, "profile.cuid"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (host_) host_->removeFromWindow();
        CCPadTabController& host = open();
        const auto [profile, profileRows] = shownHeights();
        EXPECT_GT(profileRows, 3 * 30);
        EXPECT_EQ(profile, profileRows);
        link("second.cuid")(host);
        const auto [second, secondRows] = shownHeights();
        EXPECT_GT(secondRows, profileRows);
        EXPECT_EQ(second, secondRows);

        way.act(host);
        const auto [shown, rows] = shownHeights();
        EXPECT_EQ(topPage(), std::string(kBase) + way.page);
        EXPECT_EQ(shown, rows);
        EXPECT_GT(rows, 3 * 30);
    }
}

}  // namespace
}  // namespace tablettest
