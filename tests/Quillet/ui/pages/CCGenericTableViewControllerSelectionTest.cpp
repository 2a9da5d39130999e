/*
 * Tests what a table page does when one of its rows is selected. It checks the link it posts a
 * hundredth of a second later and the keys that link carries. It checks form fields filled from
 * the session (contacts, friends), text and flags taken from the row or from the page's defaults,
 * and usage logging. It also covers the store and confirmation dialogs that hold the link back,
 * and the in-page commands that set switches without posting anything. SelectionTest builds on the
 * PageTest fixture: selectOnly replaces whatever page is shown with a one-row page and selects
 * that row, and links_ records every posted link with its sender. Time only moves through runFor,
 * so a test can look just before and just after the delayed post.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/Quillet/ui/pages/PageFixture.h"
#include "tests/support/LogCapture.h"

namespace pagestest {
namespace {

using platform::Value;
using testsupport::Calls;

// The target of most rows here; each posted link's "url" is compared with it.
constexpr const char* kNext = "http://service.test/quillet/next.cuid";

/// The keys of a link's user information, in order.
std::vector<std::string> keysOf(const Value& info) {
    // Collects the dictionary's keys and sorts them, so they can be compared with the sorted lists
    // built by with() whatever order the dictionary iterates in.
    std::vector<std::string> keys;
    for (const auto& [key, value] : info.asDictionary()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Fixture for selection: a page of rows plus a listener that records each link the page posts.
class SelectionTest : public PageTest {
protected:
    /// A page of one row of the element (type "row" unless it says), selected.
    void selectOnly(Value::Dictionary element) {
        // A caller may pass its own type (for example "form_switch"); only a missing type defaults
        // to a plain row.
        if (!element.contains("type")) element.set("type", "row");
        // Drops the previous page before showing the new one, so each call starts from a fresh
        // one-row page rather than the one a former call left.
        page_ = nullptr;
        show(description(kPageUrl, oneGroup({Value(std::move(element))})));
        select(0);
    }

    // Records the info dictionary and the sender of each posted link; tests that select more than
    // once read it cumulatively unless they clear it.
    LinkListener links_;
};

TEST_F(SelectionTest, TheLinkGoesOutAHundredthOfASecondLaterWithItsSubmissionKeys) {
    // Every picker source, text messages and one contact are made available. Otherwise the page
    // would remove the image and contacts-by-text rows as ones the device cannot serve, and there
    // would be nothing to select.
    session_.pickerSources[0] = session_.pickerSources[1] = session_.pickerSources[2] = true;
    session_.smsSupported = true;
    session_.contacts = Value(Value::Array{Value("ann@example.org")});
    using Keys = std::vector<std::string>;
    // Keys every link carries whatever its form id: the row's rectangle, the page's URL, the
    // target and a handle to the view.
    const Keys always{"rect", "sourceurl", "url", "view"};
    // Appends the keys every link has and sorts, e.g. {"formsubmit","nostackpush"} gives
    // {"formsubmit","nostackpush","rect","sourceurl","url","view"}.
    const auto with = [&](Keys more) {
        more.insert(more.end(), always.begin(), always.end());
        std::sort(more.begin(), more.end());
        return more;
    };
    // No form id or an unknown one passes "publishinfo" through. The submit ids add "formsubmit"
    // or "formsubmiturlencoded" and "nostackpush". The contacts ids add "formsubmit" alone. Each
    // image id adds a key of its own name plus "nostackpush".
    const struct {
        const char* formId;  // nullptr: no "formid"
        Keys keys;
    } cases[] = {
        {nullptr, with({"publishinfo"})},
        {"submit", with({"formsubmit", "nostackpush"})},
        {"submiturlencoded", with({"formsubmiturlencoded", "nostackpush"})},
        {"submitcontactsnumbers", with({"formsubmit"})},
        {"submitcontactsextv2", with({"formsubmit"})},
        {"submitcontactsext", with({"formsubmit"})},
        {"submitcontacts", with({"formsubmit"})},
        {"imagesubmitlibrary", with({"imagesubmitlibrary", "nostackpush"})},
        {"imagesubmitcamera", with({"imagesubmitcamera", "nostackpush"})},
        {"imagesubmitalbum", with({"imagesubmitalbum", "nostackpush"})},
        {"anything", with({"publishinfo"})},
    };
    for (const auto& c : cases) {
        // Cleared per case, so index 0 is always this case's link.
        links_.links.clear();
        links_.senders.clear();
        Value::Dictionary element{{"href", kNext}, {"publishinfo", "a score"}};
        if (c.formId) element.set("formid", c.formId);
        selectOnly(element);
        // Just under the hundredth of a second the page waits before posting.
        runFor(0.009);
        EXPECT_TRUE(links_.links.empty()) << "not at once";
        // Now 0.011 s have passed in all, past the delay, so exactly one link must have gone out.
        runFor(0.002);
        ASSERT_EQ(links_.links.size(), 1u) << (c.formId ? c.formId : "none");
        const Value& link = links_.links[0];
        EXPECT_EQ(keysOf(link), c.keys) << (c.formId ? c.formId : "none");
        EXPECT_EQ(link["url"], Value(kNext));
        EXPECT_EQ(link["sourceurl"], Value(kPageUrl));
        // The rectangle travels as a string, and the view as an integer handle that resolves back
        // to the page's table view.
        EXPECT_EQ(link["rect"],
                  Value(platform::NSStringFromCGRect(page_->tableView()->rectForRowAtIndexPath({0, 0}))));
        EXPECT_EQ(platform::ui::View::viewForHandle(link["view"].asInteger()), page_->tableView());
        EXPECT_EQ(links_.senders[0], page_.get());
    }
}

TEST_F(SelectionTest, ContactsAreKeptInTheFormOnlyWhenThereAreAny) {
    selectOnly({{"href", kNext}, {"formid", "submitcontacts"}});
    runFor(0.01);
    // The session starts with no contacts, so the form gets no "contacts" key at all, and the link
    // is still a plain form submission.
    EXPECT_FALSE(page_->formModel()->contains("contacts"));
    EXPECT_EQ(keysOf(links_.links.back()),
              (std::vector<std::string>{"formsubmit", "rect", "sourceurl", "url", "view"}));
    session_.contacts = Value(Value::Array{Value("ann@example.org")});
    selectOnly({{"href", kNext}, {"formid", "submitcontacts"}});
    // The form is filled at selection time, before any delay runs out, so no runFor is needed
    // before reading it.
    EXPECT_EQ((*page_->formModel())["contacts"], session_.contacts);
}

TEST_F(SelectionTest, GameCenterFriendsGoWithTheFormWhenTheyCanBeHad) {
    selectOnly({{"href", kNext}, {"formid", "getGameCenterFriends"}});
    runFor(1);
    // With Game Center off, no link is posted even after a whole second.
    EXPECT_TRUE(links_.links.empty()) << "nothing without Game Center";

    session_.gameCenterEnabled = true;
    session_.friends = {{"G:1", "Ann"}, {"G:2", "Bo"}};
    selectOnly({{"href", kNext}, {"formid", "getGameCenterFriends"}});
    runFor(0.01);
    ASSERT_EQ(links_.links.size(), 1u);
    EXPECT_TRUE(links_.links[0].asDictionary().contains("formsubmit"));
    // The session's friend list goes into the form as one dictionary under "gcfriends", and the
    // link submits that form.
    EXPECT_EQ((*page_->formModel())["gcfriends"], Value(Value::Dictionary{{"G:1", "Ann"}, {"G:2", "Bo"}}));

    session_.friendsError = "The friends list could not be loaded";
    testsupport::LogCapture log;
    selectOnly({{"href", kNext}, {"formid", "getGameCenterFriends"}});
    runFor(0.01);
    // links_ was not cleared, so the link of this third selection is the second entry.
    ASSERT_EQ(links_.links.size(), 2u);
    // When loading friends fails, the link is still posted but without "formsubmit", and the error
    // text is the one line logged.
    EXPECT_FALSE(links_.links[1].asDictionary().contains("formsubmit"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"The friends list could not be loaded"}));
}

TEST_F(SelectionTest, TextMessagesAndFlags) {
    page_ = nullptr;
    show(description(
        kPageUrl,
        oneGroup(
            {Value(Value::Dictionary{{"type", "row"}, {"href", kNext}}),
             Value(Value::Dictionary{
                 {"type", "row"}, {"href", kNext}, {"sms-text", "mine"}, {"flags", "fast no_stack_push"}})},
            {{"defaults", Value::Dictionary{{"sms-text", "the page's"}}}})));
    select(0);
    select(1);
    runFor(0.01);
    ASSERT_EQ(links_.links.size(), 2u);
    EXPECT_EQ(links_.links[0]["sms-text"], Value("the page's"));
    // The first row has no "flags", so its link gets no "nostackpush"; the second row's
    // "no_stack_push" word adds it.
    EXPECT_FALSE(links_.links[0].asDictionary().contains("nostackpush"));
    EXPECT_EQ(links_.links[1]["sms-text"], Value("mine"));
    EXPECT_TRUE(links_.links[1].asDictionary().contains("nostackpush"));
}

TEST_F(SelectionTest, UsageIsLogged) {
    selectOnly({{"usage", "friends_opened"}});
    // Usage is reported at once on selection, and needs no href.
    EXPECT_EQ(session_.calls, (Calls{"usage friends_opened"}));
}

TEST_F(SelectionTest, AProductTheStoreDoesNotSellOpensNothing) {
    session_.knownProducts = {"gold"};
    page_ = nullptr;
    show(description(
        kPageUrl, oneGroup({Value(Value::Dictionary{{"type", "row"},
                                                    {"href", "quillet://buyvirtualcurrency?productID=gold"},
                                                    {"productID", "gold"}})})));
    // The product is checked again at selection time. It had to be known when the page was shown,
    // or the row would have been removed on load.
    session_.knownProducts.clear();  // the store stopped selling it since the page came
    select(0);
    EXPECT_EQ(host_->calls, (Calls{"dialog Unable to Purchase", "loaded"}));
    // Dismissing the purchase dialog posts nothing, even a second later.
    host_->dialogs.back()->press("button1");
    runFor(1);
    EXPECT_TRUE(links_.links.empty());
}

TEST_F(SelectionTest, OnlyYesOfAConfirmationOpensTheLink) {
    selectOnly({{"href", kNext}, {"yesnoconfirm", "Leave the game?"}});
    EXPECT_EQ(host_->calls, (Calls{"dialog Confirmation", "loaded"}));
    // button2 declines the confirmation; no link follows.
    host_->dialogs.back()->press("button2");
    runFor(1);
    EXPECT_TRUE(links_.links.empty());
    select(0);
    host_->dialogs.back()->press("button1");
    // The confirmed link was already taken, so this extra press must not post a second link.
    host_->dialogs.back()->press("button1");  // a second press finds nothing pending
    runFor(0.01);
    ASSERT_EQ(links_.links.size(), 1u);
    EXPECT_EQ(links_.links[0]["url"], Value(kNext));
}

TEST_F(SelectionTest, SelectItemTogglesItsSwitchAndPostsNothing) {
    // A form_switch whose href is selectitem: selection flips the form value under its formid
    // instead of posting a link.
    selectOnly({{"type", "form_switch"}, {"formid", "sound"}, {"href", "quillet://selectitem"}});
    // After the one selection in selectOnly the value is 1; the second selection brings it to 0.
    EXPECT_EQ((*page_->formModel())["sound"], Value(1));
    select(0);
    EXPECT_EQ((*page_->formModel())["sound"], Value(0));
    runFor(1);
    EXPECT_TRUE(links_.links.empty());
}

TEST_F(SelectionTest, SelectAllTurnsOnThePagesSwitchesOnly) {
    page_ = nullptr;
    // The form is fetched from the host before the page is shown, so the page works on this same
    // form object.
    auto form = host_->formModelForUrlString(kPageUrl);
    form->set("music", 0);
    form->set("sound", 0);
    form->set("age", 7);    // a number the player typed
    form->set("level", 3);  // a number of no row of this page
    show(description(kPageUrl,
                     oneGroup({Value(Value::Dictionary{{"type", "form_switch"}, {"formid", "music"}}),
                               Value(Value::Dictionary{{"type", "form_switch"}, {"formid", "sound"}}),
                               Value(Value::Dictionary{{"type", "form_textinput"}, {"formid", "age"}}),
                               Value(Value::Dictionary{{"type", "row"}, {"href", "quillet://selectall"}})})));
    select(3);
    runFor(1);
    // Only the page's form_switch values become 1. The text input's 7 and the "level" key, which
    // no row of this page owns, are left as they were.
    EXPECT_EQ(*form, (Value::Dictionary{{"music", 1}, {"sound", 1}, {"age", 7}, {"level", 3}}));
    EXPECT_TRUE(links_.links.empty());
}

}  // namespace
}  // namespace pagestest
