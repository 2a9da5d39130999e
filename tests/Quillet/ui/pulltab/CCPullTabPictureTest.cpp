// The picture upload from the pull tab: a page's picture link opens the picker (beside the row on
// the tablet, over an underlay on the phone); the picked picture goes to the fake service on
// loopback through the real fetch manager, and the service's answer shows in the tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "platform/ui/ImagePickerController.h"
#include "tests/Quillet/ui/pulltab/PullTabServiceFixture.h"

namespace pulltabtest {
namespace {

using platform::Ref;
using platform::Value;
using quillet::CCPullTabViewController;

/// A picture of one grey level.
Ref<platform::ui::Image> picture(unsigned width, unsigned height, std::uint8_t grey) {
    // Allocation is checked with EXPECT rather than ASSERT, so a failed allocation is reported
    // while the helper still returns an image.
    platform::ImageRaster raster;
    EXPECT_TRUE(raster.allocate(width, height));
    // Every RGBA byte gets the same value, alpha included, so the picture is an even grey of that
    // level.
    std::fill_n(raster.rgba.get(), raster.byteCount(), grey);
    return Ref<platform::ui::Image>(
        platform::ui::Image::imageWithCGImage(platform::Image::imageWithRaster(std::move(raster))));
}

class PullTabPictureTest : public PullTabServiceTest {
protected:
    // The upload URL is served as a page so the POST gets an answer the tab can show; the tablet
    // test checks that this answer replaces the first page.
    PullTabPictureTest() { service_.setPage("picture_saved.cuid", kOneRow); }

    /// The tab expanded on its first page.
    CCPullTabViewController& openOnService() {
        CCPullTabViewController& tab = PullTabServiceTest::openOnService();
        // Waiting for the first page here means later checks of shownPage and urlHistoryCount
        // start from a known page.
        EXPECT_TRUE(firstPageArrives());
        return tab;
    }
    std::string uploadUrl() const { return service_.baseURL() + "picture_saved.cuid"; }
    /// A page row's picture link, from the library.
    void pressPictureLink(CCPullTabViewController& tab) {
        platform::ui::View* page = tab.primaryViewController()->view();
        // The link carries the upload URL. The imagesubmitlibrary key asks for the library picker.
        // The rect is the row's frame in the page view given by the view handle, and the popover
        // points at it.
        platform::NotificationCenter::defaultCenter().postNotification(
            quillet::kTableLinkNotification, tab.primaryViewController(),
            Value(Value::Dictionary{{"url", uploadUrl()},
                                    {"imagesubmitlibrary", ""},
                                    {"rect", "{{10, 20}, {300, 40}}"},
                                    {"view", page->handle()}}));
    }
    static void pick(platform::ui::ImagePickerController* picker, const platform::ui::PickedMedia& media) {
        ASSERT_NE(picker, nullptr);
        // The delegate is called directly with the media, as the picker does when the player
        // confirms a choice.
        ASSERT_NE(picker->delegate(), nullptr);
        picker->delegate()->imagePickerControllerDidFinishPickingMedia(*picker, media);
    }
    /// The bodies of the posts the service took for the upload.
    std::vector<std::string> uploads() {
        std::vector<std::string> bodies;
        // The recorded requests are read again on each call, so the result always lists every
        // upload POST so far, in arrival order.
        for (const auto& request : service_.http().requests())
            if (request.method == "POST" && request.path() == "/quillet/picture_saved.cuid")
                bodies.push_back(request.body);
        return bodies;
    }
    /// The picture as the service took it.
    static platform::ui::Image* sent(const std::string& body) {
        // A null result means the body did not decode as a picture.
        return platform::ui::Image::imageWithData(
            std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    }
};

TEST_F(PullTabPictureTest, OnTheTabletThePickerPointsAtTheRowAndThePictureGoesUpAsASmallJpeg) {
    CCPullTabViewController& tab = openOnService();
    pressPictureLink(tab);
    const Ref<platform::ui::PopoverController> popover(tab.imagePickerPopover());
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), platform::ui::PopoverArrowDirectionLeft);
    // The arrow's tip stands 270 points short of the row's right end.
    const platform::CGPoint tip = popover->frameView()->superview()->convertPointFromView(
        {40, 40}, tab.primaryViewController()->view());
    // The row spans x 10 to 310 and y 20 to 60, so its right end less 270 gives x 40, and its
    // middle gives y 40. With the arrow on the left, the popover frame starts at that tip.
    EXPECT_NEAR(popover->frameView()->frame().origin.x, tip.x, 0.5);

    // The player picks an edited picture (grey) of a black one.
    pick(dynamic_cast<platform::ui::ImagePickerController*>(popover->contentViewController()),
         {picture(300, 200, 200), picture(40, 40, 0)});
    // The local Ref keeps the popover alive after the tab drops it, so its visibility can still be
    // checked.
    EXPECT_EQ(tab.imagePickerPopover(), nullptr);
    EXPECT_FALSE(popover->isPopoverVisible());
    // The upload runs on loopback through the fetch manager, so the clock must run until the POST
    // is recorded.
    ASSERT_TRUE(runUntil([&] { return !uploads().empty(); }));
    platform::ui::Image* image = sent(uploads().front());
    ASSERT_NE(image, nullptr) << "a JPEG";
    // JPEG data always begins with these two start-of-image bytes.
    EXPECT_EQ(uploads().front().substr(0, 2), "\xFF\xD8");
    // A 300 x 200 edited picture arrives as 114 x 114, so the upload is made square.
    EXPECT_EQ(image->size().width, 114);
    EXPECT_EQ(image->size().height, 114);
    // The edited picture is grey 200 and the original is black. A red byte near 200 shows the
    // edited one was sent; the tolerance allows for lossy JPEG.
    EXPECT_NEAR(image->CGImage()->raster().rgba[0], 200, 2) << "the edited picture";
    // The service's answer takes the first page's place in the tab.
    EXPECT_EQ(shownPage(), uploadUrl());
    // A count of one means the answer replaced the first page instead of pushing a second entry.
    EXPECT_EQ(tab.urlHistoryCount(), 1);
    EXPECT_TRUE(
        runUntil([&] { return tab.primaryViewController()->currentUIDescription()->dataAvailable(); }));
    run(1);
    // A further second adds no POST, so one pick makes exactly one upload.
    EXPECT_EQ(uploads().size(), 1u);
}

TEST_F(PullTabPictureTest, OnThePhoneThePickerOpensOverAnUnderlayThatGoesTwoSecondsAfterThePick) {
    usePhone();
    CCPullTabViewController& tab = openOnService();
    // Called directly with a zero rect and no view, since the phone shows no popover to aim.
    tab.initiateImagePickerWithType(0, uploadUrl(), platform::CGRectZero, nullptr);
    ASSERT_NE(tab.imagePickerUnderlay(), nullptr);
    EXPECT_EQ(tab.imagePickerUnderlay()->view()->superview(), ui_.get());
    // The underlay covers the whole 320 x 480 phone window.
    EXPECT_EQ(tab.imagePickerUnderlay()->view()->frame().size, (platform::CGSize{320, 480}));
    EXPECT_EQ(tab.imagePickerPopover(), nullptr);

    run(0);  // the picker is up on the next turn
    pick(dynamic_cast<platform::ui::ImagePickerController*>(tab.imagePickerUnderlay()->modalViewController()),
         {nullptr, picture(60, 90, 120)});
    ASSERT_TRUE(runUntil([&] { return !uploads().empty(); }));
    platform::ui::Image* image = sent(uploads().front());
    ASSERT_NE(image, nullptr);
    // With no edited picture the 60 x 90 original is used and comes out 114 wide.
    EXPECT_EQ(image->size().width, 114) << "the original, cropped square";
    EXPECT_EQ(shownPage(), uploadUrl());
    // The underlay is checked just before and just after two seconds, so its removal falls in that
    // window.
    run(1.9);
    EXPECT_NE(tab.imagePickerUnderlay(), nullptr);
    run(0.2);
    EXPECT_EQ(tab.imagePickerUnderlay(), nullptr);
    EXPECT_EQ(ui_->subviews().size(), 1u) << "only the tab is left";
}

TEST_F(PullTabPictureTest, ThePickerClosesWithoutAPictureOnARotationAndWithTheTab) {
    CCPullTabViewController& tab = openOnService();
    struct Case {
        const char* name;
        std::function<void(platform::ui::ImagePickerController*)> end;
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    const Case cases[] = {
        {"nothing picked", [](platform::ui::ImagePickerController* picker) { pick(picker, {}); }},
        {"cancelled", [&](platform::ui::ImagePickerController*) { run(1); }},
        {"turned",
         [&](platform::ui::ImagePickerController*) {
             center.postNotification(quillet::kOrientationWillChangeNotification, &session(), Value());
             center.postNotification(quillet::kOrientationDidChangeNotification, &session(), Value());
         }},
        {"the tab removed",
         [&](platform::ui::ImagePickerController*) { tab.deactivateWithAnimation(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round opens a fresh picker on the same row rect and holds the popover so it can be
        // checked after the tab lets go.
        tab.initiateImagePickerWithType(0, uploadUrl(), {{10, 20}, {300, 40}}, nullptr);
        const Ref<platform::ui::PopoverController> popover(tab.imagePickerPopover());
        ASSERT_TRUE(popover && popover->isPopoverVisible());
        c.end(dynamic_cast<platform::ui::ImagePickerController*>(popover->contentViewController()));
        EXPECT_EQ(tab.imagePickerPopover(), nullptr);
        EXPECT_FALSE(popover->isPopoverVisible());
    }
    run(1);
    EXPECT_TRUE(uploads().empty());
    // The last case removed the tab, so the window ends with no subviews.
    EXPECT_TRUE(ui_->subviews().empty()) << "nothing is left behind";
}

}  // namespace
}  // namespace pulltabtest
