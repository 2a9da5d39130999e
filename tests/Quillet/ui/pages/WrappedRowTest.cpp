// Rows whose text wraps over several lines, drawn on the toolkit's screen.
#include <algorithm>
#include <array>
#include <string>

#include "tests/Quillet/ui/pages/PageFixture.h"
#include "tests/platform/ui/InkFixture.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/support/ToolkitOverlay.h"

namespace {

using platform::Value;

/// A page in the toolkit's window, its table 320 points wide at the window's top left, under a
/// theme of red "known" rows 50 high and green "wrapped" rows whose 28-point text box grows with
/// their white text, as the game's own theme draws a biography.
class WrappedRowTest : public themetest::ThemeTest, protected testsupport::ToolkitOverlay {
protected:
    WrappedRowTest() {
        useTheme("wrappedrows",
                 {{"master.ctd", R"({"tablebackgroundcolor":"0000FF","tablegroupheaderheight":0,
                                     "tableitemshaveseparator":0,"items":[]})"},
                  {"known.ctd", R"({"items":[{"id":"background","type":"image","themesrc":"images/red.png",
                                              "x":0,"y":0,"w":320,"h":50}]})"},
                  {"wrapped.ctd", R"({"items":[{"id":"background","type":"image",
                                                "themesrc":"images/green.png","x":0,"y":0,"w":320,"h":52},
                                               {"id":"text","type":"stretchytext","x":14,"y":12,"w":292,
                                                "h":28,"size":15,"color":"FFFFFF"}]})"},
                  {"images/red.png", solidPng(320, 50, 255, 0, 0)},
                  {"images/green.png", solidPng(320, 52, 0, 128, 0)}});
        host_->view();
    }
    ~WrappedRowTest() override {
        if (page_) {
            page_->view()->removeFromSuperview();
            page_->willDealloc();
        }
    }

    void show(Value::Array elements) {
        auto description = pagestest::description("http://service.test/quillet/wrapped.cuid",
                                                  pagestest::oneGroup(std::move(elements)));
        page_ = platform::makeRef<quillet::CCGenericTableViewController>(
            description.get(), host_->formModelForUrlString("http://service.test/quillet/wrapped.cuid"),
            host_.get(), std::nullopt, std::nullopt, false);
        page_->view()->setFrame({{0, 0}, {320, 600}});
        page_->tableView()->setFrame({{0, 0}, {320, 600}});
        ui_->addSubview(page_->view());
        page_->tableView()->reloadData();
        ui_->displayIfNeeded();
    }
    testsupport::RGBA shownAt(int x, int y) {
        const platform::CGPoint at = onScreen(platform::CGPointMake(float(x), float(y)));
        return testsupport::pixelAt(*ui_->snapshot(), int(at.x), int(at.y));
    }
    /// The white ink (text) within window rows y0-y1 across the table, in window points.
    testsupport::InkBox textIn(int y0, int y1) {
        const auto snapshot = ui_->snapshot();
        testsupport::InkBox box{320, y1, 0, y0};
        for (int y = y0; y < y1; ++y)
            for (int x = 1; x < 320; ++x) {
                const platform::CGPoint at = onScreen(platform::CGPointMake(float(x), float(y)));
                const testsupport::RGBA pixel = testsupport::pixelAt(*snapshot, int(at.x), int(at.y));
                if (pixel.r > 200 && pixel.g > 200 && pixel.b > 200) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x + 1);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        return box.empty() ? testsupport::InkBox{} : box;
    }

    testsupport::RecordingNavSession session_;
    platform::Ref<testsupport::RecordingNavHost> host_ = platform::makeRef<testsupport::RecordingNavHost>();
    platform::Ref<quillet::CCGenericTableViewController> page_;
};

// Wrapped rows of one to nine lines, between red rows and reused for other texts as the table
// scrolls: each is as tall as its skin with the text box grown by its lines; every line stands
// inside it from the text box's top down, and nothing of it reaches into the rows around it.
TEST_F(WrappedRowTest, EveryLineOfAWrappedRowStandsInsideTheRowWhichGrowsWithIt) {
    const auto sentences = [](int count) {
        std::string text = count == 0 ? "One line" : "";
        for (int i = 0; i < count; ++i) text += "The player cuts chains and drops balls into amphoras. ";
        return text;
    };
    // The row shown at `row` of the table scrolled by `offset`, its text sought `margin` beyond it
    // (next to other text, none: a line past its edge shows as text in the next row's top).
    const auto expectInside = [&](int row, float offset, int margin, const std::string& what) {
        const platform::CGRect frame = page_->tableView()->rectForRowAtIndexPath({0, row});
        const int top = int(frame.origin.y - offset),
                  bottom = int(frame.origin.y + frame.size.height - offset);
        const testsupport::InkBox text = textIn(std::max(top - margin, 1), std::min(bottom + margin, 600));
        ASSERT_FALSE(text.empty()) << what;
        EXPECT_GE(text.top, top + 12) << what << ": the first line starts in the row's text box";
        EXPECT_LE(text.bottom, bottom) << what << ": the last line ends in the row";
        // The box grows by the lines' height beyond its 28 points: the row ends under the last.
        const int lines = text.bottom - (top + 12);
        EXPECT_GE(frame.size.height, 52 - 28 + lines) << what;
        EXPECT_LE(frame.size.height, 52 - 28 + lines + 12) << what;
    };
    for (int count : {0, 1, 2, 3, 5}) {
        show({Value::Dictionary{{"type", "known"}},
              Value::Dictionary{{"type", "wrapped"}, {"text", sentences(count)}},
              Value::Dictionary{{"type", "known"}}});
        const platform::CGRect row = page_->tableView()->rectForRowAtIndexPath({0, 1});
        ASSERT_EQ(50, row.origin.y);
        const std::string what = std::to_string(count) + " sentences";
        expectInside(1, 0, 20, what);
        EXPECT_EQ(testsupport::kRed, shownAt(160, 48)) << what << ": the previous row's foot";
        EXPECT_EQ(testsupport::kRed, shownAt(160, int(row.origin.y + row.size.height) + 2))
            << what << ": the next row's top";
    }

    // Texts of three lengths in turn: scrolled to the end, the rows in view are cells the first
    // rows left, showing other texts.
    Value::Array rows;
    for (int i = 0; i < 16; ++i)
        rows.push_back(Value::Dictionary{{"type", "wrapped"},
                                         {"text", sentences(std::array{5, 0, 2}[std::size_t(i % 3)])}});
    show(std::move(rows));
    platform::ui::TableView& table = *page_->tableView();
    const float end = table.contentSize().height - 600;
    ASSERT_GT(end, 600) << "no row in view at the end was in view at the start";
    table.setContentOffset({0, end});
    ui_->displayIfNeeded();
    for (int row = 0; row < 16; ++row) {
        const platform::CGRect frame = table.rectForRowAtIndexPath({0, row});
        if (frame.origin.y >= end && frame.origin.y + frame.size.height <= end + 600)
            expectInside(row, end, 0, "reused row " + std::to_string(row));
    }
}

}  // namespace
