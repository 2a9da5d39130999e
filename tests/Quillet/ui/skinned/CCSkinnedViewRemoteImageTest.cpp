/*
 * Runs skinned rows in a shown toolkit window with the real shared fetch manager, so a remote
 * picture goes from a loopback server through the fetch queue to a notification that marks the row
 * for redraw. The constructor installs a session link and shows the window. The destructor removes
 * the window's views before it releases the fetch manager and clears the link. Pixels come from a
 * window snapshot, and the server's request log shows whether an image was fetched more than once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Quillet/core/queues/CCFetchManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "tests/Quillet/ui/skinned/SkinnedFixture.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/support/LoopbackServer.h"

namespace skinnedtest {
namespace {

using platform::Ref;
using platform::Value;
using testsupport::HttpReply;

/// Skinned rows in a shown toolkit window whose remote images come from a loopback server
/// through the shared fetch manager.
class SkinnedRemoteImageTest : public SkinnedTest {
protected:
    SkinnedRemoteImageTest() {
        quillet::CCAbstractServerData::setSessionLink(std::make_shared<quillet::CCServerDataSessionLink>());
        window_->makeKeyAndVisible();
    }
    ~SkinnedRemoteImageTest() override {
        // The subview list is copied, because removing a view changes the window's list during the
        // loop.
        for (const auto& view : std::vector(window_->subviews())) view->removeFromSuperview();
        quillet::CCFetchManager::releaseSharedInstance();
        quillet::CCAbstractServerData::setSessionLink(nullptr);
    }

    /// A row at (100, 200) of the window whose "picture" is the server's `path`.
    Ref<quillet::CCSkinnedView> rowShowing(const std::string& path) {
        // The row sits at (100, 200) with the row skin's size of 120 by 40.
        Ref<quillet::CCSkinnedView> row =
            view(Value(Value::Dictionary{{"type", "row"}, {"picture", server_.url(path)}}), "row",
                 {{100, 200}, {120, 40}});
        row->setDelegate(&delegate_);
        window_->addSubview(row.get());
        return row;
    }
    /// The screen's pixel at the middle of the row's picture: window point (200, 215), shown at
    /// (215, 768 - 200) in landscape.
    testsupport::RGBA picturePixel() { return testsupport::pixelAt(*window_->snapshot(), 215, 568); }
    int requestsFor(const std::string& path) const {
        int count = 0;
        // Counts exact path matches among all requests the server has seen.
        for (const testsupport::HttpRequest& request : server_.requests()) count += request.path() == path;
        return count;
    }

    testsupport::LoopbackServer server_;
    RecordingDelegate delegate_;
    Ref<platform::ui::Window> window_ = platform::makeRef<platform::ui::Window>();
};

// The placeholder's colour, fully opaque.
constexpr testsupport::RGBA kGreen{0, 255, 0, 255};

TEST_F(SkinnedRemoteImageTest, ThePlaceholderShowsUntilTheImageArrivesThenTheImage) {
    // The server answers with a 20 by 20 solid red PNG.
    server_.reply(
        "/img/a.png",
        HttpReply::withStatus(200, solidPng(20, 20, 255, 0, 0)).header("Content-Type", "image/png"));
    const Ref<quillet::CCSkinnedView> row = rowShowing("/img/a.png");
    EXPECT_EQ(picturePixel(), kGreen) << "the placeholder while it loads";
    const auto& queue = quillet::CCFetchManager::sharedInstance()->fetchQueue();
    // One remote item in the row gives one queued fetch.
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]->_fetchPriority, 402) << "400 and the item's index";

    // Waiting for needsDisplay, not for the request, resumes the test only after the fetch's
    // notification has reached the row.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return row->needsDisplay(); }, 30))
        << "the fetch's notification asks for a redraw";
    EXPECT_EQ(picturePixel(), testsupport::kRed);
    // A decoded image tells the delegate once that the row is ready.
    EXPECT_EQ(delegate_.rowsReady, 1);
    // A forced redraw must draw the held image and send no second request.
    row->setNeedsDisplay();
    EXPECT_EQ(picturePixel(), testsupport::kRed);
    EXPECT_EQ(requestsFor("/img/a.png"), 1) << "a held image is drawn, not fetched again";
}

// Bytes that do not decode still finish the fetch and cause a redraw. The placeholder stays, the
// delegate is not told, and there is no retry.
TEST_F(SkinnedRemoteImageTest, BytesThatAreNoImageLeaveThePlaceholder) {
    server_.reply("/img/bad.png",
                  HttpReply::withStatus(200, "not a picture").header("Content-Type", "image/png"));
    const Ref<quillet::CCSkinnedView> row = rowShowing("/img/bad.png");
    EXPECT_EQ(picturePixel(), kGreen);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return row->needsDisplay(); }, 30));
    EXPECT_EQ(picturePixel(), kGreen);
    EXPECT_EQ(delegate_.rowsReady, 0);
    EXPECT_EQ(requestsFor("/img/bad.png"), 1);
}

}  // namespace
}  // namespace skinnedtest
