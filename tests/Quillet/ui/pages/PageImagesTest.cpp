#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/server/CCImageData.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "tests/Quillet/core/queues/QueueFixture.h"
#include "tests/Quillet/ui/pages/PageFixture.h"
#include "tests/Quillet/ui/skinned/SkinnedFixture.h"
#include "tests/support/LargestAllocation.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SolidPng.h"

namespace pagestest {
namespace {

using platform::Value;
using quillet::CCImageBudget;
using testsupport::HttpReply;

/// A red picture file as a server sends it.
struct ServedPicture {
    enum class Kind { Png, Jpeg };
    Kind kind;
    unsigned width;
    unsigned height;

    std::string bytes() const {
        const std::string png = testsupport::solidPng(width, height, 255, 0, 0);
        if (kind == Kind::Png) return png;
        const platform::Ref<platform::Image> image(platform::Image::imageWithData(
            std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size())));
        const std::vector<std::uint8_t> jpeg = platform::encodeJpeg(*image, 0.9f);
        return {jpeg.begin(), jpeg.end()};
    }
};

/// Rows of served pictures on a page, fetched over loopback HTTP by the real fetch manager: a row
/// shows its picture in red, or its theme placeholder in green.
class PageImagesTest : public PageTest {
protected:
    PageImagesTest() {
        useTheme("pictures",
                 {{"picture_row.ctd",
                   R"({"items":[{"id":"picture","type":"image","themesrc":"images/placeholder.png",
                        "x":0,"y":0,"w":320,"h":50}]})"},
                  {"images/placeholder.png", solidPng(20, 20, 0, 255, 0)}});
        link_->base = server_.url("/quillet/");
        quillet::CCAbstractServerData::setSessionLink(link_);
    }
    ~PageImagesTest() override {
        quillet::CCFetchManager::releaseSharedInstance();
        quillet::CCAbstractServerData::setSessionLink(nullptr);
    }

    /// Serves the pictures (under the page's name) and shows a page of one row for each; after the
    /// fetches, whether each row shows its picture, drawn twice over.
    std::vector<bool> showPage(int number, const std::vector<std::string>& files) {
        Value::Array rows;
        for (std::size_t i = 0; i < files.size(); ++i)
            rows.emplace_back(
                Value::Dictionary{{"type", "picture_row"}, {"picture", pictureUrl(number, files[i])}});
        show(description(kPageUrl, oneGroup(std::move(rows))).get());
        drawRows(files.size());
        EXPECT_TRUE(platform::RunLoop::main().runUntil(
            [] { return quillet::CCFetchManager::sharedInstance()->fetchQueue().empty(); }, 30));
        drawRows(files.size());
        return drawRows(files.size());
    }
    /// Serves `bytes` as the file of that name on every page.
    void serve(const std::string& file, const std::string& bytes) {
        server_.reply("/quillet/pictures/" + file, HttpReply::withStatus(200, bytes));
    }
    std::string pictureUrl(int page, const std::string& file) const {
        // Each page asks for its files under an address of its own, so no page finds another's cached.
        return server_.url("/quillet/pictures/" + file + "?page=" + std::to_string(page));
    }

private:
    std::vector<bool> drawRows(std::size_t count) {
        std::vector<bool> shown;
        for (std::size_t row = 0; row < count; ++row) {
            const platform::Ref<platform::ui::TableViewCell> cell =
                page_->cellForRowAtIndexPath(*page_->tableView(), {0, int(row)});
            auto* skinned = dynamic_cast<quillet::CCSkinnedTableViewCell*>(cell.get());
            if (!skinned) {
                ADD_FAILURE() << "row " << row << " is not a skinned row";
                return shown;
            }
            const skinnedtest::Pixel middle = skinnedtest::Drawing(*skinned->skinnedView()).at(160, 25);
            EXPECT_TRUE(skinnedtest::isRed(middle) || skinnedtest::isGreen(middle)) << "row " << row;
            shown.push_back(skinnedtest::isRed(middle));
        }
        return shown;
    }

    testsupport::LoopbackServer server_;
    std::shared_ptr<quillet::testing::ScriptedSession> link_ =
        std::make_shared<quillet::testing::ScriptedSession>();
};

TEST_F(PageImagesTest, EachRowShowsItsPictureWithinTheCapsOrItsPlaceholderAndThePageStillShows) {
    using Kind = ServedPicture::Kind;
    // The device's screen is 1024 x 768: a served picture may have four screens of pixels, and a
    // page's pictures eight screens of decoded bytes together (3 MiB a screen).
    ASSERT_EQ(CCImageBudget::maximumImagePixels(), 4u * 1024 * 768);
    serve("small.png", ServedPicture{Kind::Png, 64, 48}.bytes());
    serve("small.jpg", ServedPicture{Kind::Jpeg, 64, 48}.bytes());
    serve("four-screens.jpg", ServedPicture{Kind::Jpeg, 2048, 1536}.bytes());
    serve("huge.png", ServedPicture{Kind::Png, 2048, 2048}.bytes());
    serve("huge.jpg", ServedPicture{Kind::Jpeg, 2048, 2048}.bytes());
    serve("huge-claim.png", [] {
        // One row of a picture whose header claims 8192 x 8192 pixels (256 MiB decoded).
        std::string png = ServedPicture{Kind::Png, 8192, 1}.bytes();
        png[22] = 0x20;
        png[23] = 0;
        auto* header = reinterpret_cast<const Bytef*>(png.data());
        const auto check = std::uint32_t(::crc32(0, header + 12, 17));
        for (int i = 0; i < 4; ++i) png[29 + i] = char(check >> (24 - 8 * i));
        return png;
    }());
    // Few pixels, but wider than a picture is drawn.
    serve("too-wide.png", ServedPicture{Kind::Png, 32768, 2}.bytes());
    const std::string screen = ServedPicture{Kind::Png, 1024, 768}.bytes();
    std::vector<std::string> screens;
    for (int i = 0; i < 9; ++i) {
        screens.push_back("screen" + std::to_string(i) + ".png");
        serve(screens.back(), screen);
    }

    struct Case {
        const char* page;
        std::vector<std::string> files;
        std::vector<bool> shown;
        /// The log lines that name a refused picture.
        std::size_t refusals;
        /// The largest allocation while the page loads and draws is under a picture of 16 MiB.
        bool noLargePicture;
    };
    std::vector<std::string> overTheBudget = screens;
    overTheBudget.push_back(screens[0]);
    const Case cases[] = {
        {"normal", {"small.png", "small.jpg", "small.png"}, {true, true, true}, 0, true},
        {"a picture of four screens", {"four-screens.jpg"}, {true}, 0, false},
        {"an oversized PNG", {"huge.png", "small.png"}, {false, true}, 1, true},
        {"an oversized JPEG", {"small.jpg", "huge.jpg"}, {true, false}, 1, true},
        {"a PNG claiming 256 MiB", {"huge-claim.png"}, {false}, 1, true},
        {"a PNG too wide to draw", {"too-wide.png", "small.png"}, {false, true}, 1, true},
        // Eight screens fit; the ninth picture would pass the page's total; the first shown again
        // takes nothing more.
        {"past the page's total",
         overTheBudget,
         {true, true, true, true, true, true, true, true, false, true},
         1,
         true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const testsupport::LogCapture log;
        const testsupport::LargestAllocation largest;
        const std::vector<bool> shown = showPage(++number, c.files);
        EXPECT_EQ(shown, c.shown);
        for (std::size_t row = 0; row < shown.size(); ++row) {
            const auto url = platform::net::URL::parse(pictureUrl(number, c.files[row]));
            const quillet::CCAbstractServerData* held =
                quillet::CCFetchManager::sharedInstance()->serverDataForURL(*url);
            ASSERT_NE(held, nullptr) << "row " << row;
            EXPECT_EQ(held->_image != nullptr, shown[row])
                << "row " << row << ": a refused picture is never decoded";
        }
        if (c.noLargePicture && testsupport::LargestAllocation::available()) {
            EXPECT_LT(largest.bytes(), std::size_t{16} << 20);
        }
        std::size_t refusals = 0;
        for (const std::string& line : log.lines())
            refusals += line.find("placeholder") != std::string::npos ||
                        line.find("not decoded") != std::string::npos;
        EXPECT_EQ(refusals, c.refusals) << "one line for each refused picture, however often it is drawn";
    }
}

}  // namespace
}  // namespace pagestest
