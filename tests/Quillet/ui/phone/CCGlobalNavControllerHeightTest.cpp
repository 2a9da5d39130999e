// The phone host shows each page at the page's full size whichever way the page comes in, pages
// the fetch manager already holds included.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/Quillet/ui/phone/PhoneFixture.h"

namespace phonetest {
namespace {

using platform::Value;
using quillet::CCGlobalNavController;

/// Pages of rows the fetch queue holds from the start: the profile of 3, "second.cuid" of 6 and
/// "third.cuid" of 4.
class PhonePageHeightTest : public PhoneTest {
protected:
    PhonePageHeightTest() {
        serveRows("profile.cuid", 3);
        serveRows("second.cuid", 6);
        serveRows("third.cuid", 4);
    }
    /// The fixture's own pages are held already (the first held for a URL is the one found).
    void serveRows(const std::string& page, int rows) {
        if (testsupport::givePlainRows(navSession_.fetch, url(page), rows)) return;
        serve(page);
        testsupport::givePlainRows(navSession_.fetch, url(page), rows);
    }
    /// The shown page's height and its rows' height, once the host settled.
    std::pair<float, float> shownHeights() {
        run(0.5);
        quillet::CCGenericTableViewController* page = host_->primaryViewController();
        if (!page) return {-1, -2};
        page->tableView()->layoutIfNeeded();
        return {page->view()->frame().size.height, page->tableView()->contentSize().height};
    }
};

// From the profile and "second.cuid" opened over it by a row's link, every way a page comes in
// shows it at the page's height with its rows laid out.
TEST_F(PhonePageHeightTest, EveryWayAPageComesInShowsItWholeWithItsRows) {
    const auto link = [](const char* page) {
        return [page](CCGlobalNavController& host) {
            host.pushView(CCGlobalNavController::pageForUrl(url(page)).get(), std::nullopt, 1, false);
        };
    };
    const struct Way {
        const char* name;
        std::function<void(CCGlobalNavController&)> act;
        const char* page;
        int rows;
    } ways[] = {
        {"a row's link to a third page", link("third.cuid"), "third.cuid", 4},
        {"a row's link to the page shown before", link("profile.cuid"), "profile.cuid", 3},
        {"the bar's back button",
         [this](CCGlobalNavController&) {
             press({30, 20});
         },
         "profile.cuid", 3},
        {"OK after a page that failed",
         [&](CCGlobalNavController& host) {
             link("never-served.cuid")(host);
             run(0.5);
             host.genericTableViewControllerFailedToLoadPage(host.primaryViewController());
         },
         "second.cuid", 6},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (host_) host_->view()->removeFromSuperview();
        CCGlobalNavController& host = open();
        const auto [profile, profileRows] = shownHeights();
        EXPECT_GT(profileRows, 3 * 30);
        link("second.cuid")(host);
        const auto [second, secondRows] = shownHeights();
        EXPECT_EQ(second, profile);
        EXPECT_GT(secondRows, profileRows);

        way.act(host);
        const auto [shown, rows] = shownHeights();
        EXPECT_EQ(shownPage(), url(way.page));
        EXPECT_EQ(shown, profile);
        EXPECT_GT(rows, float(way.rows) * 30);
        EXPECT_LT(rows, float(way.rows + 1) * 60);
    }
}

}  // namespace
}  // namespace phonetest
