// Rows of a kind the theme has no skin for, drawn on the toolkit's screen.
#include <algorithm>
#include <string>

#include "tests/Quillet/ui/pages/PageFixture.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ToolkitOverlay.h"

namespace {

using platform::Value;

/// A page in the toolkit's window, its table 320 points wide at the window's top left, under a
/// theme whose tables are blue with white text and which has a red row skin "known" 50 high.
class PlainRowTest : public themetest::ThemeTest, protected testsupport::ToolkitOverlay {
protected:
    PlainRowTest() {
        useTheme(
            "plainrows",
            {{"master.ctd", R"({"tablebackgroundcolor":"0000FF","title":"FFFFFF","tablegroupheaderheight":0,
                                     "tableitemshaveseparator":0,"items":[]})"},
             {"known.ctd", R"({"items":[{"id":"background","type":"image","themesrc":"images/red.png",
                                              "x":0,"y":0,"w":320,"h":50}]})"},
             {"images/red.png", solidPng(320, 50, 255, 0, 0)}});
        host_->view();
    }
    ~PlainRowTest() override {
        if (page_) {
            page_->view()->removeFromSuperview();
            page_->willDealloc();
        }
    }

    /// Shows a page of the elements; returns the lines logged meanwhile.
    std::vector<std::string> show(Value::Array elements) {
        return testsupport::linesLoggedBy([&] {
            auto description = pagestest::description("http://service.test/quillet/plain.cuid",
                                                      pagestest::oneGroup(std::move(elements)));
            page_ = platform::makeRef<quillet::CCGenericTableViewController>(
                description.get(), host_->formModelForUrlString("http://service.test/quillet/plain.cuid"),
                host_.get(), std::nullopt, std::nullopt, false);
            page_->view()->setFrame({{0, 0}, {320, 400}});
            page_->tableView()->setFrame({{0, 0}, {320, 400}});
            ui_->addSubview(page_->view());
            page_->tableView()->reloadData();
            ui_->displayIfNeeded();
        });
    }
    testsupport::RGBA shownAt(int x, int y) {
        ui_->displayIfNeeded();
        const platform::CGPoint at = onScreen(platform::CGPointMake(float(x), float(y)));
        return testsupport::pixelAt(*ui_->snapshot(), int(at.x), int(at.y));
    }
    /// Points of the window rectangle drawn in near white (text on the blue table).
    int whitePoints(int x0, int y0, int x1, int y1) {
        ui_->displayIfNeeded();
        const auto snapshot = ui_->snapshot();
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const platform::CGPoint at = onScreen(platform::CGPointMake(float(x), float(y)));
                const testsupport::RGBA pixel = testsupport::pixelAt(*snapshot, int(at.x), int(at.y));
                found += pixel.r > 160 && pixel.g > 160 && pixel.b > 200 ? 1 : 0;
            }
        return found;
    }

    testsupport::RecordingNavSession session_;
    platform::Ref<testsupport::RecordingNavHost> host_ = platform::makeRef<testsupport::RecordingNavHost>();
    platform::Ref<quillet::CCGenericTableViewController> page_;
};

// Two rows of a kind the theme lacks, between rows it draws: each shows its text on the table's
// colour, the one with a link an arrow at its right; the kind is logged once, not per row.
TEST_F(PlainRowTest, AKindWithoutASkinDrawsPlainRowsWithTextAndArrowAndIsLoggedOnce) {
    const auto lines =
        show({Value::Dictionary{{"type", "known"}},
              Value::Dictionary{{"type", "mystery"}, {"text", "WWWW WWWW"}, {"href", "a.cuid"}},
              Value::Dictionary{{"type", "mystery"}, {"text", "WWWW WWWW"}},
              Value::Dictionary{{"type", "known"}}});
    const float plain = page_->tableView()->rowHeight();
    const int second = 50, third = 50 + int(plain), fourth = 50 + 2 * int(plain);
    EXPECT_EQ(shownAt(160, 25), testsupport::kRed);
    EXPECT_EQ(shownAt(160, fourth + 25), testsupport::kRed);
    for (const int top : {second, third}) {
        // The table's blue shows through the row, its text drawn in white from the left.
        const testsupport::RGBA ground = shownAt(300, top + 4);
        EXPECT_TRUE(ground.r < 10 && ground.g < 10 && ground.b > 245) << top << ": " << ground;
        EXPECT_GT(whitePoints(1, top, 200, top + int(plain)), 30) << top;
    }
    EXPECT_GT(whitePoints(280, second, 320, third), 5) << "the linked row's arrow";
    EXPECT_EQ(whitePoints(280, third, 320, fourth), 0) << "no arrow without a link";

    const auto told = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("\"mystery\"") != std::string::npos;
    });
    EXPECT_EQ(told, 1);
    // Later pages with the kind log nothing more.
    const auto again = show({Value::Dictionary{{"type", "mystery"}, {"text", "x"}}});
    EXPECT_TRUE(std::none_of(again.begin(), again.end(), [](const std::string& line) {
        return line.find("mystery") != std::string::npos;
    }));
}

}  // namespace
