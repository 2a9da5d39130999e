// The pull tab shows a page the fetch manager holds already as tall as it showed the first time,
// whichever way the page comes back into the tab.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "tests/Quillet/ui/pulltab/PullTabFixture.h"

namespace pulltabtest {
namespace {

using quillet::CCPullTabViewController;

/// The tab expanded on its first page (3 rows), with "b.cuid" of 6 rows and "c.cuid" of 4 held
/// too.
class PullTabPageHeightTest : public PullTabTest {
protected:
    PullTabPageHeightTest() {
        serve("b.cuid", 6);
        serve("c.cuid", 4);
    }
    /// The shown page's view height and its rows' height, once the tab settled.
    std::pair<float, float> shownHeights() {
        run(1);
        quillet::CCGenericTableViewController* page = tab_->primaryViewController();
        if (!page) return {-1, -2};
        page->tableView()->layoutIfNeeded();
        return {page->view()->frame().size.height, page->tableView()->contentSize().height};
    }
};

// Over the first page, "b.cuid" then "c.cuid" by rows' links, each measured as first shown (under
// its back bar); then each way a page comes back shows it as tall as then, its rows laid out.
TEST_F(PullTabPageHeightTest, EveryWayAPageComesBackShowsItAsTallAsItsFirstShowing) {
    const std::string second = std::string(kBase) + "b.cuid", third = std::string(kBase) + "c.cuid";
    const auto link = [this](const std::string& url) {
        return [this, url](CCPullTabViewController& tab) {
            tab.pushView(CCPullTabViewController::pageForUrl(url).get(), std::nullopt, 0, false);
        };
    };
    const struct Way {
        const char* name;
        std::function<void(CCPullTabViewController&)> act;
        std::string page;
    } ways[] = {
        {"a row's link to the page shown before", link(second), second},
        {"back", [](CCPullTabViewController& tab) { tab.popViewWithAnimation(0); }, second},
        {"the back bar's button",
         [](CCPullTabViewController& tab) { tab.genericTableViewControllerGotBackNav(); }, second},
        {"OK after a page that failed",
         [&](CCPullTabViewController& tab) {
             link(std::string(kBase) + "never-served.cuid")(tab);
             run(1);
             tab.genericTableViewControllerFailedToLoadPage(tab.primaryViewController());
         },
         third},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (tab_) tab_->deactivateWithAnimation(false);
        run(1);
        CCPullTabViewController& tab = open(0, 3);
        std::map<std::string, std::pair<float, float>> firstShowing;
        for (const std::string& page : {second, third}) {
            link(page)(tab);
            ASSERT_EQ(shownPage(), page);
            firstShowing[page] = shownHeights();
        }
        EXPECT_GT(firstShowing[third].second, 0) << "the rows";
        EXPECT_GT(firstShowing[second].second, firstShowing[third].second) << "six rows, not four";

        way.act(tab);
        const std::pair<float, float> shown = shownHeights();
        EXPECT_EQ(shownPage(), way.page);
        EXPECT_EQ(shown, firstShowing[way.page]);
    }
}

}  // namespace
}  // namespace pulltabtest
