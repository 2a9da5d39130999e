/*
 * Tests CCSkinnedView drawing, touches, form values, token replacement, tab and icon badges,
 * remote image queueing and video pages. It also tests the tab loading view and CCTextField touch
 * pass-through. Most tests use the SkinnedTest fixture, which builds a view from an element and a
 * test skin, draws it and reads pixel colours. Cases that change process-wide state set it per
 * case: the session link, the data store's lists and the application's icon badge. The link and
 * the badge are put back at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Quillet/core/server/CCImageData.h"
#include "Quillet/ui/skinned/CCSkinnedItemRenderer.h"
#include "Quillet/ui/skinned/CCSkinnedTableViewCell.h"
#include "Quillet/ui/skinned/CCTabLoadingView.h"
#include "platform/app/Application.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/TouchSet.h"
#include "platform/ui/Window.h"
#include "tests/Quillet/ui/skinned/SkinnedFixture.h"
#include "tests/support/RecordingFetchQueue.h"
#include "tests/support/ScriptedWebView.h"

namespace skinnedtest {
namespace {

using platform::Ref;
using platform::Value;
using quillet::CCSkinnedView;

// Wraps a dictionary as an element for the view helper.
Value element(Value::Dictionary entries) { return Value(std::move(entries)); }

// The background is blue at (1, 38), the picture placeholder green at (100, 15), and the name red
// inside a black outline. The outline ends one point around the text, so nothing black appears in
// x 0 to 3.
TEST_F(SkinnedTest, RowsOfTheTestThemeDrawTheirItems) {
    const Drawing row(*view(element({{"type", "row"}, {"name", "WWW"}}), "row"));
    EXPECT_TRUE(isBlue(row.at(1, 38)));
    EXPECT_TRUE(isGreen(row.at(100, 15))) << "the picture's placeholder";
    EXPECT_GT(row.count(4, 4, 90, 36, isRed), 20) << "the name";
    EXPECT_GT(row.count(4, 4, 90, 36, isBlack), 20) << "its outline";
    EXPECT_EQ(row.count(0, 0, 3, 40, isBlack), 0) << "the outline stays one point around the text";

    // The "go" button draws green, and red when the element names it as "depressedbutton".
    EXPECT_TRUE(isGreen(Drawing(*view(element({{"type", "buttons"}}), "buttons")).at(20, 20)));
    EXPECT_TRUE(isRed(
        Drawing(*view(element({{"type", "buttons"}, {"depressedbutton", "go"}}), "buttons")).at(20, 20)));

    // A default of 1 draws the switch red at (50, 20).
    const Ref<CCSkinnedView> form =
        view(element({{"type", "form_switch"}, {"formid", "s"}, {"formdefault", 1}}), "form_switch");
    EXPECT_TRUE(isRed(Drawing(*form).at(50, 20)));
    // Touches are accepted up to 12 points left of the switch, so 29 hits and 27, 14 points left,
    // misses. A hit flips the model from 1 to 0, and the switch then draws transparent.
    EXPECT_TRUE(form->touchAtPoint({29, 20})) << "12 points left of the switch";
    EXPECT_EQ(formModel_["s"], Value(0));
    EXPECT_EQ(Drawing(*form).at(50, 20).alpha, 0);
    EXPECT_FALSE(form->touchAtPoint({27, 20}));
    // Another hit flips the model back to 1.
    EXPECT_TRUE(form->touchAtPoint({71, 41}));
    EXPECT_EQ(formModel_["s"], Value(1));
}

TEST_F(SkinnedTest, TouchesPostLinksOrDepressTabsAndTellTheDelegate) {
    RecordingDelegate delegate;
    NotificationRecorder recorder;
    const Ref<CCSkinnedView> buttons =
        view(element({{"type", "buttons"}, {"go", "https://h/next.cuid"}}), "buttons");
    // A button with a link posts a notification carrying the url, the button's rect as a string, a
    // handle for the view and the view as sender, with no "nostackpush".
    EXPECT_TRUE(buttons->touchAtPoint({10, 10}));
    ASSERT_EQ(recorder.infos.size(), 1u);
    EXPECT_EQ(recorder.infos[0]["url"], Value("https://h/next.cuid"));
    EXPECT_EQ(recorder.infos[0]["rect"], Value("{{0, 0}, {120, 40}}"));
    EXPECT_EQ(platform::ui::View::viewForHandle(recorder.infos[0]["view"].integerValue()), buttons.get());
    EXPECT_TRUE(recorder.infos[0]["nostackpush"].isNull());
    EXPECT_EQ(recorder.senders[0], buttons.get());
    // The touch is taken but posts nothing, so the count stays at one.
    EXPECT_TRUE(buttons->touchAtPoint({50, 10})) << "a button without an id takes the touch";
    EXPECT_FALSE(buttons->touchAtPoint({100, 10}));
    EXPECT_EQ(recorder.infos.size(), 1u);

    const Ref<CCSkinnedView> tabs =
        view(element({{"type", "tabs"}, {"t2", "quillet://two"}}), "tabs", {{0, 0}, {118, 30}});
    tabs->setDelegate(&delegate);
    EXPECT_TRUE(tabs->touchAtPoint({110, 10}));
    ASSERT_EQ(recorder.infos.size(), 2u);
    // A tab's link is posted with "nostackpush" set to 1.
    EXPECT_EQ(recorder.infos[1]["nostackpush"], Value(1));
    // t1 has no link in the element, so the touch depresses it and tells the delegate without
    // posting.
    EXPECT_TRUE(tabs->touchAtPoint({10, 10}));
    EXPECT_EQ(tabs->depressedButton().value_or("nil"), "t1");
    EXPECT_EQ(delegate.presses, std::vector<std::string>{"t1 tab quillet://one"});
    EXPECT_EQ(recorder.infos.size(), 2u);
}

TEST_F(SkinnedTest, DigitsOfATabAreABadgeNotALinkWhileBadgesShow) {
    RecordingDelegate delegate;
    NotificationRecorder recorder;
    const Ref<CCSkinnedView> tabs = view(element({{"type", "tabs"}, {"t1", "12"}}), "tabs");
    tabs->setDelegate(&delegate);
    // With badges on, the digits "12" are read as a badge, so touching t1 only tells the delegate.
    tabs->setBadgesEnabled(true);
    EXPECT_TRUE(tabs->touchAtPoint({10, 10}));
    EXPECT_TRUE(recorder.infos.empty());
    EXPECT_EQ(delegate.presses.size(), 1u);
    // With badges off, the same digits are posted as a link.
    tabs->setBadgesEnabled(false);
    EXPECT_TRUE(tabs->touchAtPoint({10, 10}));
    EXPECT_EQ(recorder.infos.size(), 1u);
}

TEST_F(SkinnedTest, TokensReplaceTextsAndDeactivateLinks) {
    // "seen" is listed and "player" has the text "Ann", so only those tokens take effect.
    quillet::CCDataStore::sharedInstance()->setImageActivationList(Value::Array{Value("seen")});
    quillet::CCDataStore::sharedInstance()->setTextForToken("Ann", "player");
    const Ref<CCSkinnedView> row = view(element({{"type", "row"},
                                                 {"href", "quillet://x"},
                                                 {"yesnoconfirm", "Sure?"},
                                                 {"deactivate", "seen->disc|unseen->name|broken"},
                                                 {"replace", "player->name|nobody->more|bad"}}),
                                        "row");
    // Applying the entries is expected to remove "href" and "yesnoconfirm" from the stored
    // element.
    EXPECT_FALSE(row->uiElement().asDictionary().contains("href"));
    EXPECT_FALSE(row->uiElement().asDictionary().contains("yesnoconfirm"));
    const auto replacements = row->replacementDictForUiElement();
    ASSERT_TRUE(replacements);
    // "nobody" has no text and "bad" has no arrow, so neither makes an entry.
    EXPECT_EQ(*replacements, (std::map<std::string, std::string>{{"name", "Ann"}}));
    EXPECT_GT(Drawing(*row).count(4, 4, 90, 36, isRed), 20) << "the replaced name";

    // Deactivating "name" through the listed token must hide the name entirely.
    const Ref<CCSkinnedView> hidden =
        view(element({{"type", "row"}, {"name", "WWW"}, {"deactivate", "seen->name"}}), "row");
    EXPECT_EQ(Drawing(*hidden).count(4, 4, 90, 36, isRed), 0);
}

TEST_F(SkinnedTest, TextRowsKeepTheModelsTextAndPasswordsStartEmpty) {
    // The model already holds values for both fields before they are built.
    formModel_.set("pw", Value("secret"));
    formModel_.set("nick", Value("hello"));
    const Ref<CCSkinnedView> password =
        view(element({{"type", "form_passwordinput"}, {"formid", "pw"}}), "form_passwordinput");
    ASSERT_TRUE(password->textField());
    // The password field starts empty and writes "" back over the model's "secret".
    EXPECT_EQ(password->textField()->text(), "");
    EXPECT_TRUE(password->textField()->isSecureTextEntry());
    EXPECT_EQ(formModel_["pw"], Value(""));

    auto cell = platform::makeRef<quillet::CCSkinnedTableViewCell>(
        element({{"type", "form_textinput"}, {"formid", "nick"}}), skin("form_textinput"), "form_textinput",
        &formModel_, false, nullptr);
    platform::ui::TextField* field = cell->skinnedView()->textField();
    ASSERT_TRUE(field);
    // A text input shows the model's value and keeps it, in the same field, across an update with
    // the same element.
    EXPECT_EQ(field->text(), "hello");
    cell->updateWithUIElement(element({{"type", "form_textinput"}, {"formid", "nick"}}), &formModel_, false);
    EXPECT_EQ(cell->skinnedView()->textField(), field);
    EXPECT_EQ(field->text(), "hello");
    EXPECT_EQ(cell->skinnedView()->tag(), quillet::CCSkinnedTableViewCell::kSkinnedViewTag);
}

/// A session link whose workaround setting 7 may say "no badge".
class BadgeLink : public quillet::CCServerDataSessionLink {
public:
    explicit BadgeLink(bool suppressed) : suppressed_(suppressed) {}
    // Only badge suppression is overridden; everything else comes from the base link.
    bool isIconBadgeSuppressed() const override { return suppressed_; }

private:
    bool suppressed_;
};

TEST_F(SkinnedTest, TabBadgesTotalIntoTheIconBadge) {
    struct Case {
        const char* what;
        bool badges;
        bool suppressed;
        long expected;
    };
    // With badges on, the tab values 3 and "2" add up to 5, so a number and a string of digits
    // both count. With badges off, or with the badge suppressed, the preset 42 stays. A red badge
    // shows at (90, 5) only when badges are on.
    const Case cases[] = {
        {"badges on", true, false, 5},
        {"badges off", false, false, 42},
        {"setting 7 says no badge", true, true, 42},
    };
    auto& application = platform::Application::sharedApplication();
    // Saved so the application's badge can be restored after the cases.
    const long before = application.applicationIconBadgeNumber();
    for (const Case& c : cases) {
        // Reset before each case so an unchanged badge reads as 42.
        application.setApplicationIconBadgeNumber(42);
        quillet::CCAbstractServerData::setSessionLink(std::make_shared<BadgeLink>(c.suppressed));
        const Ref<CCSkinnedView> tabs =
            view(element({{"type", "tabs"}, {"t1", 3}, {"t2", Value("2")}}), "tabs");
        tabs->setBadgesEnabled(c.badges);
        const Drawing drawn(*tabs);
        EXPECT_EQ(application.applicationIconBadgeNumber(), c.expected) << c.what;
        EXPECT_EQ(isRed(drawn.at(90, 5)), c.badges) << c.what;
    }
    quillet::CCAbstractServerData::setSessionLink(nullptr);
    application.setApplicationIconBadgeNumber(before);
}

TEST_F(SkinnedTest, BadgesFitTheirTabAndKeepFourteenPointsWhenTheTextFits) {
    // A 100-wide tab gets a 26 by 26 badge, and an 18-wide tab gets 18 by 18. Each is aligned to
    // the right edge, at x 100 - 26 = 74 and 18 - 18 = 0.
    const std::pair<Value, platform::CGSize> cases[] = {
        {Value(Value::Dictionary{{"x", 0}, {"y", 0}, {"w", 100}, {"h", 30}}), {26, 26}},
        {Value(Value::Dictionary{{"x", 0}, {"y", 0}, {"w", 18}, {"h", 30}}), {18, 18}},
    };
    for (const auto& [item, size] : cases) {
        const auto badge = quillet::CCSkinnedItemRenderer::renderBadgeForButton(item, "3");
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->size.width, size.width);
        EXPECT_EQ(badge->size.height, size.height);
        EXPECT_EQ(badge->origin.x, item["w"].floatValue() - size.width);
    }
    const float fourteen =
        platform::ui::sizeWithFont("3", quillet::CCSkinnedItemRenderer::boldSystemFontOfSize(14).get())
            .height;
    // With the text 0.9 of the badge, a height of fourteen / 0.9 fits 14-point text exactly.
    const float fitting = fourteen / 0.9f;  // the text is 0.9 of the badge
    EXPECT_EQ(quillet::CCSkinnedItemRenderer::badgeFont("3", fitting)->pointSize(), 14);
    // More room gives a size other than 14 but under 20, and less room gives less than 14.
    EXPECT_LT(quillet::CCSkinnedItemRenderer::badgeFont("3", fourteen / 0.7f)->pointSize(), 20);
    EXPECT_NE(quillet::CCSkinnedItemRenderer::badgeFont("3", fourteen / 0.7f)->pointSize(), 14);
    EXPECT_LT(quillet::CCSkinnedItemRenderer::badgeFont("3", fourteen * 0.8f)->pointSize(), 14);
}

TEST_F(SkinnedTest, RemoteImagesQueueAtTheirIndexAndShowWhenTheyArrive) {
    // Records queued fetches instead of fetching.
    testsupport::RecordingFetchQueue queue;
    const Ref<CCSkinnedView> row = view(
        element({{"type", "row"}, {"picture", "https://img/a.png"}, {"more", "https://img/b.png"}}), "row");
    row->setFetchQueue(&queue);
    EXPECT_TRUE(isGreen(Drawing(*row).at(100, 15))) << "the placeholder while it loads";
    ASSERT_EQ(queue.queued.size(), 2u);
    // The two remote items queue at 402 and 403, their priority and sub-priority summed.
    EXPECT_EQ(queue.queued[0].priority + queue.queued[0].subPriority, 402);
    EXPECT_EQ(queue.queued[1].priority + queue.queued[1].subPriority, 403);

    platform::ImageRaster raster;
    EXPECT_TRUE(raster.allocate(2, 2));
    // Bytes 0 and 3 of each pixel are 255, so the 2 by 2 raster is opaque red.
    for (std::size_t i = 0; i < raster.byteCount(); ++i)
        raster.rgba[i] = (i % 4 == 0 || i % 4 == 3) ? 255 : 0;
    queue.queued[0].data->_image = Ref<platform::Image>(platform::Image::imageWithRaster(std::move(raster)));
    auto window = platform::makeRef<platform::ui::Window>();
    window->addSubview(row.get());
    // Displayed first so needsDisplay is clear, and the notification's effect can be seen.
    window->displayIfNeeded();
    EXPECT_FALSE(row->needsDisplay());
    // A notification named by the image's URL is what marks the row for redraw.
    platform::NotificationCenter::defaultCenter().postNotification("https://img/a.png");
    EXPECT_TRUE(row->needsDisplay());
    EXPECT_TRUE(isRed(Drawing(*row).at(100, 15)));
    EXPECT_EQ(queue.queued.size(), 2u) << "held images are not queued again";
    row->removeFromSuperview();

    // The source "blank" is neither queued nor drawn as the placeholder.
    const Ref<CCSkinnedView> blank = view(element({{"type", "row"}, {"picture", "blank"}}), "row");
    blank->setFetchQueue(&queue);
    EXPECT_FALSE(isGreen(Drawing(*blank).at(100, 15)));
    EXPECT_EQ(queue.queued.size(), 2u);
}

TEST_F(SkinnedTest, BadSkinsAndElementsDrawNothing) {
    // A null skin, a string, a non-array "items" and an array of non-dictionaries are each paired
    // with the non-dictionary element 5. Each must draw no visible pixel and refuse a touch.
    const Value skins[] = {Value(), Value("text"), Value(Value::Dictionary{{"items", 3}}),
                           Value(Value::Dictionary{{"items", Value::Array{Value(1), Value("x")}}})};
    for (const Value& badSkin : skins) {
        auto bad = platform::makeRef<CCSkinnedView>(Value(5), badSkin, platform::CGRect{{0, 0}, {20, 20}},
                                                    &formModel_, false);
        const Drawing drawn(*bad);
        EXPECT_EQ(drawn.count(0, 0, 20, 20, [](Pixel p) { return p.alpha > 0; }), 0);
        EXPECT_FALSE(bad->touchAtPoint({5, 5}));
    }
}

}  // namespace
}  // namespace skinnedtest

namespace skinnedtest {
namespace {

TEST(CCSkinnedItemRendererTest, VideoPagesEscapeTheSourceAndPlayOnlyWebAddresses) {
    const std::pair<const char*, const char*> cases[] = {
        {"www.example.com/v/abc", "src=\"http://www.example.com/v/abc\" width=\"320\" height=\"181\""},
        {"h/v?a=1&b=\"><script>x</script>",
         "src=\"http://h/v?a=1&amp;b=&quot;&gt;&lt;script&gt;x&lt;/script&gt;\""},
        {"", nullptr},
        {"/only/a/path", nullptr},
    };
    for (const auto& [source, expected] : cases) {
        const auto html = quillet::CCSkinnedItemRenderer::videoEmbedHTML(source, {320, 180.6f});
        if (!expected) {
            EXPECT_FALSE(html) << source;
            continue;
        }
        ASSERT_TRUE(html) << source;
        EXPECT_NE(html->find(expected), std::string::npos) << *html;
        EXPECT_EQ(html->find("<script"), std::string::npos) << *html;
    }
}

}  // namespace
}  // namespace skinnedtest

namespace skinnedtest {
namespace {

TEST_F(SkinnedTest, VideoSourcesLoadAnEscapedPageOnceAndUnsafeOnesShowThePlaceholder) {
    std::vector<Ref<testsupport::ScriptedWebView>> made;
    // Records every web view made so the test can count them and read what they loaded.
    const auto factory = [&](platform::CGRect frame) {
        made.push_back(platform::makeRef<testsupport::ScriptedWebView>(frame));
        return Ref<platform::ui::WebView>(made.back());
    };
    const Ref<CCSkinnedView> video =
        view(element({{"type", "row"}, {"picture", "quillet-uiwebview://www.example.com/v/a\"b"}}), "row");
    video->setWebViewFactory(factory);
    // Two draws must make one web view and load its page once, with the quote escaped as "&quot;".
    Drawing first(*video);
    Drawing second(*video);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(made[0]->loadedHTML.size(), 1u);
    EXPECT_NE(made[0]->loadedHTML[0].first.find("http://www.example.com/v/a&quot;b"), std::string::npos);
    EXPECT_FALSE(made[0]->loadedHTML[0].second);
    EXPECT_EQ(video->webView(), made[0].get());

    // A source with an empty host is refused; the placeholder shows and the factory is not called.
    const Ref<CCSkinnedView> refused =
        view(element({{"type", "row"}, {"picture", "quillet-uiwebview:///x"}}), "row");
    refused->setWebViewFactory(factory);
    EXPECT_TRUE(isGreen(Drawing(*refused).at(100, 15)));
    EXPECT_EQ(made.size(), 1u);
}

}  // namespace
}  // namespace skinnedtest

namespace skinnedtest {
namespace {

/// Counts the touches handed on to it.
class TouchCounter : public platform::ui::View {
public:
    using View::View;
    // Each override only counts, so the counters show how many touches reached this view.
    void touchesBegan(const platform::ui::TouchSet&, platform::ui::Event*) override { ++began; }
    void touchesEnded(const platform::ui::TouchSet&, platform::ui::Event*) override { ++ended; }
    int began = 0, ended = 0;
};

TEST_F(SkinnedTest, TabLoadingViewSpinsAtItsPointAndTextFieldsPassTouchesOnWhenAsked) {
    // The spinner sits at x 160, half the 320 width, and y 160, and the view starts fully opaque.
    auto loading = platform::makeRef<quillet::CCTabLoadingView>(platform::CGRect{{0, 0}, {320, 400}});
    ASSERT_TRUE(loading->spinner());
    EXPECT_TRUE(loading->spinner()->isAnimating());
    EXPECT_EQ(loading->spinner()->center().x, 160);
    EXPECT_EQ(loading->spinner()->center().y, 160);
    EXPECT_EQ(loading->alpha(), 1);

    auto parent = platform::makeRef<TouchCounter>(platform::CGRect{{0, 0}, {100, 40}});
    auto field = platform::makeRef<quillet::CCTextField>(platform::CGRect{{0, 0}, {100, 40}});
    parent->addSubview(field.get());
    const platform::ui::TouchSet none;
    // The first round, without pass-through, measures what the field hands on by itself.
    field->touchesBegan(none, nullptr);
    field->touchesEnded(none, nullptr);
    // What the field hands on of its own accord; passing through adds one of each.
    const int beganAlone = parent->began, endedAlone = parent->ended;
    field->setPassThroughEvents(true);
    field->touchesBegan(none, nullptr);
    field->touchesEnded(none, nullptr);
    // The second round must add the first round's count plus one. If the field alone handed on one
    // touch, the count goes from 1 to 3.
    EXPECT_EQ(parent->began - beganAlone, beganAlone + 1);
    EXPECT_EQ(parent->ended - endedAlone, endedAlone + 1);
}

}  // namespace
}  // namespace skinnedtest
