/*
 * Tests how the navigation host turns each link posted on kTableLinkNotification into a host or
 * session call, a page push, an image picker, a form post or a system URL open. It also checks
 * which one host a link reaches, going by the sender, and the no-connection dialog for page
 * changes without an address. Further tests cover URL history, real form posts through the fetch
 * manager to a fake service, and square cropping and resizing of images. DispatcherTest installs a
 * recording URL opener and puts the previous one back on teardown. Its run() sends one link and
 * merges host calls, session calls prefixed "session: " and opened URLs into one list, so each
 * case compares a single sequence. FormPostTest runs on the queue fixture instead, so posts really
 * travel.
 */
#include <gtest/gtest.h>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/ui/pages/CCGenericTableViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "tests/Quillet/core/queues/QueueFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingNavHost.h"

namespace {

using platform::Ref;
using platform::Value;
using quillet::CCUIDescription;
using testsupport::Calls;
using testsupport::RecordingNavHost;
using testsupport::RecordingNavSession;

// A description for the URL with no data, to serve as a top page, a held cached page or a page of
// a host.
Ref<CCUIDescription> page(const std::string& url) {
    auto description = Ref<CCUIDescription>::adopt(new CCUIDescription);
    description->initWithURL(platform::net::URL::parse(url), 10, 0);
    return description;
}

// Posts a link the way a page does; the sender decides which host takes it.
void sendLink(Value::Dictionary info, platform::Object* sender = nullptr) {
    platform::NotificationCenter::defaultCenter().postNotification(quillet::kTableLinkNotification, sender,
                                                                   Value(std::move(info)));
}

/// A host whose view is loaded (so it listens for links), with the recording session, and the
/// system's URL opener recorded.
class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() {
        // Loading the host's view is what makes it listen for links.
        host_->view();
        // Replaces the system URL opener for the test, so "open" calls are recorded instead of
        // leaving the process.
        previousOpener_ =
            platform::ui::Application::sharedApplication().setURLOpener([this](const std::string& url) {
                opened_.push_back(url);
                return true;
            });
    }
    ~DispatcherTest() override {
        platform::ui::Application::sharedApplication().setURLOpener(previousOpener_);
    }

    /// What the host and the session were asked for one link.
    Calls run(const std::string& link, Value::Dictionary more = {}) {
        host_->calls.clear();
        session_.calls.clear();
        // "url" is set last, so it wins over any "url" in more.
        more.set("url", link);
        sendLink(std::move(more));
        Calls all = host_->calls;
        for (const std::string& call : session_.calls) all.push_back("session: " + call);
        for (const std::string& url : opened_) all.push_back("open " + url);
        // Cleared so the next run only reports URLs opened by its own link.
        opened_.clear();
        return all;
    }

    RecordingNavSession session_;
    Ref<RecordingNavHost> host_ = platform::makeRef<RecordingNavHost>();
    std::vector<std::string> opened_;
    platform::ui::Application::URLOpener previousOpener_;
};

TEST_F(DispatcherTest, EveryCommandBecomesItsHostOrSessionCall) {
    // The Twitter PIN command reads "pinCode" from the form of the host's top page, so that form
    // is filled here.
    host_->top = page("http://service.test/quillet/pin.cuid");
    host_->formModelForUrlString("http://service.test/quillet/pin.cuid")->set("pinCode", "4711");
    // Notable cases: quillet-activateui schemes carry the page URL after "://". A create-sms link
    // without a number uses the whole link as the recipient. The affiliate scheme, and the word in
    // its query, become "http". A quillet-http link to the affiliate host goes to the affiliate
    // call, any other is opened by the system. A leaderboard path of one segment names the board;
    // two segments fall back to all boards. "q" matches nothing.
    const struct {
        std::string link;
        Value::Dictionary more;
        Calls expected;
    } cases[] = {
        {"quillet://activateui", {}, {"activate guest=NO profiletab"}},
        {"quillet://activateuiasguest", {}, {"activate guest=YES profiletab"}},
        {"quillet-activateui://http://s/p.cuid", {}, {"activate guest=NO profiletab http://s/p.cuid"}},
        {"quillet-activateuiasguest://http://s/p.cuid",
         {},
         {"activate guest=YES profiletab http://s/p.cuid"}},
        {"quillet://deactivateui", {}, {"basic YES"}},
        {"quillet://facebooklogin", {}, {"facebook login", "session: drop quillet://facebooklogin"}},
        {"quillet://facebooklogout", {}, {"facebook logout", "session: drop quillet://facebooklogout"}},
        {"quillet://facebookpublish", {{"publishinfo", "a score"}}, {"facebook publish a score"}},
        {"quillet://facebookpublish?x", {}, {"facebook publish (none)"}},
        {"quillet://twitterlogin", {}, {"twitter login", "session: drop quillet://twitterlogin"}},
        {"quillet://twitterlogout", {}, {"twitter logout []"}},
        {"quillet://twitterlogout/all", {}, {"twitter logout [/all]"}},
        {"quillet://twitterpin", {}, {"twitter pin 4711"}},
        {"quillet://create-sms/5551234",
         {{"sms-text", "join me"}},
         {"sms join me to 5551234", "session: drop quillet://create-sms/5551234"}},
        {"quillet://create-sms",
         {},
         {"sms (none) to quillet://create-sms", "session: drop quillet://create-sms"}},
        {"itms://store.example/app", {}, {"session: write data store"}},
        {"quillet-affiliate://go.example/x?QUILLET-AFFILIATE=1",
         {},
         {"affiliate http://go.example/x?http=1", "session: write data store"}},
        {"quillet-http://www.example.org/a",
         {},
         {"session: write data store", "open http://www.example.org/a"}},
        {"quillet-http://click.affiliates.quillet.net/c?id=1",
         {},
         {"affiliate http://click.affiliates.quillet.net/c?id=1", "session: write data store"}},
        {"quillet://gamecenterlogin",
         {},
         {"clear selection", "session: authenticate", "session: clean partial", "session: prefetch tabs"}},
        {"quillet://gamecenterachievements", {}, {"clear selection", "session: achievements"}},
        {"quillet://gamecenterleaderboards", {}, {"clear selection", "session: leaderboard (all)"}},
        {"quillet://gamecenterleaderboards/best_time",
         {},
         {"clear selection", "session: leaderboard best_time"}},
        {"quillet://gamecenterleaderboards/a/b", {}, {"clear selection", "session: leaderboard (all)"}},
        {"quillet://gamecentersync", {}, {"session: sync"}},
        {"q", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.link, c.more), c.expected) << c.link;
}

TEST_F(DispatcherTest, ActivationIsMatchedOnlyAtTheStartAndCaseMattersForAffiliates) {
    // A page link that carries the activation scheme in its query stays a page link.
    const Calls embedded = run("http://service.test/quillet/p.cuid?next=quillet-activateui://x");
    ASSERT_FALSE(embedded.empty());
    EXPECT_EQ(embedded.front(),
              "push http://service.test/quillet/p.cuid?next=quillet-activateui://x tab=(shown) "
              "kind=1 nostack=NO");
    // The affiliate test is case-sensitive: this is no affiliate link, and opens as a page.
    const Calls upper = run("QUILLET-AFFILIATE://go.example/x");
    ASSERT_FALSE(upper.empty());
    // rfind with start 0 tests that the first call starts with the push of the link as written.
    EXPECT_EQ(upper.front().rfind("push QUILLET-AFFILIATE://go.example/x", 0), 0u);
}

TEST_F(DispatcherTest, AFailedGameCenterSignInLeavesTheCaches) {
    session_.authenticationError = "cancelled";
    // After a failed sign-in the dispatcher stops: no partial clean-up and no tab prefetch.
    EXPECT_EQ(run("quillet://gamecenterlogin"), (Calls{"clear selection", "session: authenticate"}));
}

TEST_F(DispatcherTest, BadLinksAreIgnoredWithALogLine) {
    testsupport::LogCapture log;
    host_->calls.clear();
    // A link without "url" and one whose "url" is not a string are both ignored, each with a log
    // line.
    sendLink({{"rect", "{{0, 0}, {1, 1}}"}});
    sendLink({{"url", 42}});
    EXPECT_TRUE(host_->calls.empty());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("without a \"url\""), std::string::npos);
    // An unknown plain string produces no call at all.
    EXPECT_TRUE(run("x").empty());
    // A challenge link without its ids opens nothing.
    EXPECT_EQ(run("quillet://startchallenge?challengeID=1"),
              (Calls{"session: challenge quillet://startchallenge?challengeID=1"}));
    EXPECT_FALSE(host_->startChallengeUrl());
}

TEST_F(DispatcherTest, AStartChallengeOpensTheChallengesStartPage) {
    session_.challengeStart = "http://service.test/quillet/start.cuid?c=1";
    const Calls calls = run("quillet://startchallenge?challengeID=1&gameConfigID=2");
    // The session's start URL is pushed as a page and remembered on the host.
    EXPECT_EQ(calls.front(), "push http://service.test/quillet/start.cuid?c=1 tab=(shown) kind=1 nostack=NO");
    ASSERT_TRUE(host_->startChallengeUrl());
    EXPECT_EQ(host_->startChallengeUrl()->absoluteString(), "http://service.test/quillet/start.cuid?c=1");
}

TEST_F(DispatcherTest, PageLinksReuseACachedPageUnlessItSaysNoCache) {
    auto cached = page("http://service.test/quillet/cached.cuid");
    cached->_mainDataDictionary = Value::Dictionary{{"groups", Value::Array{}}};
    // Held pages make the fetch manager answer from cache for these two URLs.
    session_.fetch.hold(cached);
    auto fresh = page("http://service.test/quillet/fresh.cuid");
    fresh->_mainDataDictionary = Value::Dictionary{{"cache", "no_cache"}};
    session_.fetch.hold(fresh);

    // A cached page without "no_cache" is pushed as the very same object.
    EXPECT_EQ(run("http://service.test/quillet/cached.cuid"),
              (Calls{"push http://service.test/quillet/cached.cuid tab=(shown) kind=1 nostack=NO"}));
    EXPECT_EQ(host_->pushed.back().get(), cached.get());

    // "no_cache" makes the host push a fresh description without data at priority 10 and tells the
    // session to drop the cached copy; "nostackpush" gives kind=0 nostack=YES.
    EXPECT_EQ(run("http://service.test/quillet/fresh.cuid", {{"nostackpush", ""}}),
              (Calls{"push http://service.test/quillet/fresh.cuid tab=(shown) kind=0 nostack=YES",
                     "session: drop http://service.test/quillet/fresh.cuid"}));
    EXPECT_NE(host_->pushed.back().get(), fresh.get());
    EXPECT_FALSE(host_->pushed.back()->dataAvailable());
    EXPECT_EQ(host_->pushed.back()->_fetchPriority, 10);

    run("http://service.test/quillet/new.cuid");
    // An URL with nothing held becomes a new page for it.
    EXPECT_EQ(RecordingNavHost::urlOf(host_->pushed.back()), "http://service.test/quillet/new.cuid");
}

TEST_F(DispatcherTest, ImageSubmissionsGoToThePickerOfTheirKind) {
    host_->top = page("http://service.test/quillet/me.cuid");
    auto row = platform::makeRef<platform::ui::View>();
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"imagesubmitlibrary", "picker 0 http://service.test/quillet/upload {{1, 2}, {3, 4}} with view"},
        {"imagesubmitcamera", "picker 1 http://service.test/quillet/upload {{1, 2}, {3, 4}} with view"},
        {"imagesubmitalbum", "picker 2 http://service.test/quillet/upload {{1, 2}, {3, 4}} with view"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run("http://service.test/quillet/upload",
                      {{c.key, ""}, {"rect", "{{1, 2}, {3, 4}}"}, {"view", row->handle()}}),
                  (Calls{c.expected, "session: drop http://service.test/quillet/upload",
                         "session: drop http://service.test/quillet/me.cuid"}))
            << c.key;
}

TEST_F(DispatcherTest, AFormSubmissionWithoutAFormOpensThePagePlainly) {
    host_->top = page("http://service.test/quillet/noform.cuid");
    EXPECT_EQ(run("http://service.test/quillet/next.cuid", {{"formsubmit", ""}}),
              (Calls{"push http://service.test/quillet/next.cuid tab=(shown) kind=1 nostack=NO"}));
    // The top page has no form, so the page is pushed without post data.
    EXPECT_FALSE(host_->pushed.back()->_postData);
}

TEST_F(DispatcherTest, EarnCurrencyPostsThePageFormAtPriority500) {
    host_->top = page("http://service.test/quillet/offers.cuid");
    host_->formModelForUrlString("http://service.test/quillet/offers.cuid")->set("offer", "7");
    const Calls calls = run("quillet-earnvc://service.test/quillet/earn?o=7",
                            {{"sourceurl", "http://service.test/quillet/offers.cuid"}});
    // The earnvc scheme becomes https. The session drops that URL and then posts to it, and the
    // host remembers it as the redirect.
    EXPECT_EQ(calls, (Calls{"session: drop https://service.test/quillet/earn?o=7",
                            "session: post https://service.test/quillet/earn?o=7"}));
    ASSERT_EQ(session_.postPriorities, std::vector<int>{500});
    ASSERT_TRUE(host_->earnVCRedirectUrl());
    EXPECT_EQ(host_->earnVCRedirectUrl()->absoluteString(), "https://service.test/quillet/earn?o=7");
    const auto& posted = session_.fetch.queued.back().data;
    // The posted body is the source page's form with "common": "yes" added.
    EXPECT_EQ(quillet::JSONValue(*posted->_postData),
              Value(Value::Dictionary{{"offer", "7"}, {"common", "yes"}}));
    EXPECT_EQ(posted->_sourceUrl->absoluteString(), "http://service.test/quillet/offers.cuid");
}

/// Links from the pages of two hosts, and from views outside any page.
TEST_F(DispatcherTest, EachLinkReachesOneHost) {
    // A second host that is not the main one, standing for the pull tab.
    auto pullTab = platform::makeRef<RecordingNavHost>();
    pullTab->mainHost = false;
    pullTab->view();
    auto mainPage = platform::makeRef<quillet::CCGenericTableViewController>(
        page("http://service.test/quillet/a.cuid"), nullptr, host_.get(), std::nullopt, std::nullopt, false);
    auto tabPage = platform::makeRef<quillet::CCGenericTableViewController>(
        page("http://service.test/quillet/b.cuid"), nullptr, pullTab.get(), std::nullopt, std::nullopt,
        false);
    auto barOfPullTab = platform::makeRef<platform::ui::View>();
    pullTab->view()->addSubview(barOfPullTab);
    auto loose = platform::makeRef<platform::ui::View>();
    auto detachedPage = platform::makeRef<quillet::CCGenericTableViewController>(
        page("http://service.test/quillet/c.cuid"), nullptr, host_.get(), std::nullopt, std::nullopt, false);
    // This page's host has let it go, so its links must reach no host.
    detachedPage->willDealloc();

    // A page sender reaches its own host. A view inside the pull tab's view tree reaches the pull
    // tab. An unknown view or no sender falls back to the main host.
    const struct {
        const char* what;
        platform::Object* sender;
        bool main, tab;
    } cases[] = {
        {"the main host's page", mainPage.get(), true, false},
        {"the pull tab's page", tabPage.get(), false, true},
        {"a view of the pull tab", barOfPullTab.get(), false, true},
        {"a view of no host", loose.get(), true, false},
        {"no sender", nullptr, true, false},
        {"a page its host let go", detachedPage.get(), false, false},
    };
    for (const auto& c : cases) {
        host_->pushed.clear();
        pullTab->pushed.clear();
        sendLink({{"url", "http://service.test/quillet/x.cuid"}}, c.sender);
        EXPECT_EQ(host_->pushed.size(), c.main ? 1u : 0u) << c.what;
        EXPECT_EQ(pullTab->pushed.size(), c.tab ? 1u : 0u) << c.what;
    }
}

// A page change the session asks for whose address is no URL (no service to ask) puts up the
// no-connection dialog instead of nothing; one at a time, and its button takes it down.
TEST_F(DispatcherTest, APageChangeToNoAddressShowsTheNoConnectionDialog) {
    const struct {
        const char* name;
        // The four session-driven page changes; each gets an empty address, then a bare relative
        // name, and neither makes a URL for a service.
        void (*change)(quillet::CCNavControllerBase&, const std::string&);
    } changes[] = {
        {"Facebook refresh",
         [](quillet::CCNavControllerBase& host, const std::string& url) {
             host.facebookSessionRequiredPageRefreshWithUrl(url);
         }},
        {"Facebook sign-in",
         [](quillet::CCNavControllerBase& host, const std::string& url) { host.facebookUserLogin(url); }},
        {"Twitter refresh",
         [](quillet::CCNavControllerBase& host, const std::string& url) {
             host.twitterSessionRequiredPageRefreshWithUrl(url);
         }},
        {"Twitter sign-in",
         [](quillet::CCNavControllerBase& host, const std::string& url) { host.twitterUserLogin(url); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        testsupport::LogCapture log;
        host_->calls.clear();
        host_->dialogs.clear();
        change.change(*host_, "");
        // The second change finds the dialog still up and adds neither a call nor a dialog.
        change.change(*host_, "settings.cuid");  // while the first dialog is up
        EXPECT_EQ(host_->calls, (Calls{"dialog Internet Unavailable"}));
        EXPECT_TRUE(host_->pushed.empty());
        ASSERT_EQ(host_->dialogs.size(), 1u);
        host_->dialogs[0]->press("button1");
        // button1 takes the dialog down, so the next change without an address puts up a new one.
        EXPECT_TRUE(host_->dialogs[0]->removed);
        // Gone, the next change without a page puts it up again.
        change.change(*host_, "");
        ASSERT_EQ(host_->dialogs.size(), 2u);
        host_->dialogs[1]->press("button1");
    }
}

TEST_F(DispatcherTest, HistoryKeepsOffsetsOfTheLastEntry) {
    EXPECT_EQ(host_->lastUrlHistoryItem(), nullptr);
    // On an empty history this must do nothing, not fail.
    host_->updatePreviousUrlHistoryItemWithOffset({5, 5});  // nothing to update
    host_->addUrlHistoryItemWithUrl(*platform::net::URL::parse("http://s/a"));
    host_->addUrlHistoryItemWithUrl(*platform::net::URL::parse("http://s/b"));
    // Only the last entry, b, gets the offset. a keeps 0, as seen once b is removed.
    host_->updatePreviousUrlHistoryItemWithOffset({0, 120});
    ASSERT_EQ(host_->urlHistoryCount(), 2);
    EXPECT_EQ(host_->lastUrlHistoryItem()->url().absoluteString(), "http://s/b");
    EXPECT_EQ(host_->lastUrlHistoryItem()->rowOffset().y, 120);
    host_->removeLastUrlHistoryItem();
    EXPECT_EQ(host_->lastUrlHistoryItem()->url().absoluteString(), "http://s/a");
    EXPECT_EQ(host_->lastUrlHistoryItem()->rowOffset().y, 0);
    host_->emptyUrlHistory();
    // Removing from an emptied history leaves the count at 0.
    host_->removeLastUrlHistoryItem();
    EXPECT_EQ(host_->urlHistoryCount(), 0);
}

/// Form posts through the real fetch manager to the fake service.
class FormPostTest : public quillet::testing::QueueFixture {
protected:
    FormPostTest() {
        // This host uses the real fetch manager with the fake service as its base, and the two
        // answered pages reply with an empty JSON object.
        session_nav_.realFetchManager = true;
        session_nav_.base = serviceURL("");
        quillet::CCFetchManager::sharedInstance()->startFetching();
        host_->view();
        for (const char* answered : {"save.cuid", "suggest_via_sms.cuid"}) service_.setPage(answered, "{}");
        // The form page is the top page, and its form is what the links below post.
        host_->top = page(serviceURL("form.cuid"));
        auto form = host_->formModelForUrlString(serviceURL("form.cuid"));
        form->set("name", "Ann Lee");
        form->set("age", 7);
    }
    /// The body the service received for the path, once every fetch has been answered.
    std::string bodyFor(const std::string& path) {
        // Waits until the fetch queue is empty, then returns the body of the last request for the
        // path, or an empty string if none came.
        EXPECT_TRUE(runUntil([] { return quillet::CCFetchManager::sharedInstance()->fetchQueue().empty(); }));
        std::string body;
        for (const auto& request : server_.requests())
            if (request.path() == "/quillet/" + path) body = request.body;
        return body;
    }

    RecordingNavSession session_nav_;
    Ref<RecordingNavHost> host_ = platform::makeRef<RecordingNavHost>();
};

TEST_F(FormPostTest, AJsonFormReachesTheServiceAndThePageOpensWithoutAHistoryEntry) {
    sendLink({{"url", serviceURL("save.cuid")},
              {"formsubmit", ""},
              {"nostackpush", ""},
              {"sourceurl", serviceURL("form.cuid")}});
    // "nostackpush" pushes the page without a history entry (kind=0 nostack=YES), and the pushed
    // page keeps the form page as its source.
    EXPECT_EQ(host_->calls.back(), "push " + serviceURL("save.cuid") + " tab=(shown) kind=0 nostack=YES");
    EXPECT_EQ(host_->pushed.back()->_sourceUrl->absoluteString(), serviceURL("form.cuid"));
    // The JSON body is the form plus "common": "yes". A page other than the friend suggestion
    // leaves no text-message URL.
    EXPECT_EQ(quillet::JSONValue(bodyFor("save.cuid")),
              Value(Value::Dictionary{{"name", "Ann Lee"}, {"age", 7}, {"common", "yes"}}));
    EXPECT_FALSE(host_->createSmsUrl());
}

TEST_F(FormPostTest, AnUrlEncodedFormReachesTheServiceEncoded) {
    sendLink({{"url", serviceURL("save.cuid")}, {"formsubmiturlencoded", ""}});
    // URL encoding writes the space as %20 and the number with six decimals: 7 becomes "7.000000".
    EXPECT_EQ(bodyFor("save.cuid"), "name=Ann%20Lee&age=7.000000&common=yes");
}

TEST_F(FormPostTest, AFriendSuggestionKeepsItsUrlForTheTextMessage) {
    sendLink({{"url", serviceURL("suggest_via_sms.cuid?suggest=1")}, {"formsubmit", ""}});
    // A post to suggest_via_sms keeps its full URL, query included, for the text message that
    // follows.
    ASSERT_TRUE(host_->createSmsUrl());
    EXPECT_EQ(host_->createSmsUrl()->absoluteString(), serviceURL("suggest_via_sms.cuid?suggest=1"));
    EXPECT_FALSE(bodyFor("suggest_via_sms.cuid").empty());
}

}  // namespace

namespace {

/// A picture of three bands across its longer side: red, green (the middle, as long as the shorter
/// side) and blue.
platform::Ref<platform::ui::Image> bands(unsigned width, unsigned height) {
    platform::ImageRaster raster;
    EXPECT_TRUE(raster.allocate(width, height));
    // Zeroed first, so each pixel has only its band's channel and alpha at 255.
    std::fill(raster.rgba.get(), raster.rgba.get() + raster.byteCount(), 0);
    const bool wide = width > height;
    const unsigned shorter = wide ? height : width, longer = wide ? width : height;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const unsigned along = wide ? x : y;
            std::uint8_t* pixel = &raster.rgba[(y * width + x) * 4];
            // For 60x20: along < 20 is red, along < 40 is green, the rest blue, so the green band
            // is 20x20, as long as the shorter side.
            const unsigned band = along < (longer - shorter) / 2 ? 0 : along < (longer + shorter) / 2 ? 1 : 2;
            // Band 0, 1 or 2 picks the red, green or blue byte of the pixel.
            pixel[band] = 255;
            pixel[3] = 255;
        }
    return platform::ui::Image::imageWithCGImage(platform::Image::imageWithRaster(std::move(raster)));
}

/// How many pixels of the picture are pure green.
unsigned greenPixels(const platform::ui::Image& image) {
    const auto& raster = image.CGImage()->raster();
    unsigned green = 0;
    // Counts pixels whose red, green and blue bytes are exactly 0, 255 and 0; alpha is not looked
    // at.
    for (std::size_t i = 0; i < raster.byteCount(); i += 4)
        green += raster.rgba[i] == 0 && raster.rgba[i + 1] == 255 && raster.rgba[i + 2] == 0 ? 1 : 0;
    return green;
}

TEST(NavControllerImagesTest, APictureIsCroppedToItsCentredSquareAndScaled) {
    for (const auto& [width, height] : {std::pair{60u, 20u}, std::pair{20u, 60u}}) {
        auto square = quillet::CCNavControllerBase::makeSquareImageFromImage(bands(width, height));
        ASSERT_TRUE(square);
        EXPECT_EQ(square->CGImage()->width(), 20u);
        EXPECT_EQ(square->CGImage()->height(), 20u);
        // The 20x20 result holds 400 pure green pixels, all of it, so the crop kept exactly the
        // centred middle band for both orientations.
        EXPECT_EQ(greenPixels(*square), 400u) << width << "x" << height << ": only the middle band is left";
        // The square is then scaled to 114x114.
        auto upload = quillet::CCNavControllerBase::makeResizedImage({114, 114}, square);
        ASSERT_TRUE(upload);
        EXPECT_EQ(upload->CGImage()->width(), 114u);
        EXPECT_EQ(upload->CGImage()->height(), 114u);
    }
    auto alreadySquare = bands(30, 30);
    // A picture that is already square comes back as the same object.
    EXPECT_EQ(quillet::CCNavControllerBase::makeSquareImageFromImage(alreadySquare).get(),
              alreadySquare.get());
    // A width of zero gives no image.
    EXPECT_FALSE(quillet::CCNavControllerBase::makeResizedImage({0, 10}, alreadySquare));
}

}  // namespace
