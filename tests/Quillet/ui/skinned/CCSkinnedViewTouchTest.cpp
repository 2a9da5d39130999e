/*
 * Drives skinned views with system finger events and checks what each touch produces. Each case in
 * the table builds a CCSkinnedView from an element dictionary, sized like a table row, and places
 * it under a RowUnderneath that counts the touches passed on to it. The test taps at a chosen
 * point, and outcome() folds the recorded link notifications, delegate presses, depressed button,
 * form value and row hit into one comparable string. The other two tests type into password and
 * text input rows. They check the shared form model, the keyboard notifications, and how a reused
 * table cell's text field follows its element.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quillet/ui/skinned/CCSkinnedTableViewCell.h"
#include "platform/foundation/GeometryStrings.h"
#include "tests/Quillet/ui/skinned/SkinnedFixture.h"
#include "tests/support/ToolkitOverlay.h"

namespace skinnedtest {
namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::Ref;
using platform::Value;
using quillet::CCSkinnedView;

/// What stands under a skinned view in a table: counts the touches the view hands on.
class RowUnderneath : public platform::ui::View {
public:
    using View::View;
    // Only touch starts are counted; outcome() reads began > 0 as the touch having gone past the
    // skinned view to the row.
    void touchesBegan(const platform::ui::TouchSet&, platform::ui::Event*) override { ++began; }
    int began = 0;
};

/// Skinned views shown in the toolkit's window over a game window; fingers come as system events.
class SkinnedTouchTest : public SkinnedTest {
protected:
    // Every row stands here in the window, and tap() adds it, so case points stay in the view's
    // own coordinates.
    static constexpr CGPoint kRowOrigin{100, 200};

    /// A finger down and up at `at` of a row standing at kRowOrigin.
    void tap(CGPoint at) {
        // For example, at {29, 20} becomes {129, 220} in the window, which maps back to {29, 20}
        // inside the view, since the view sits at the row's origin.
        const CGPoint inWindow{kRowOrigin.x + at.x, kRowOrigin.y + at.y};
        // A down and an up at the same point, with no movement between them.
        screen_.finger(SDL_FINGERDOWN, inWindow);
        screen_.finger(SDL_FINGERUP, inWindow);
    }
    /// A row at kRowOrigin of the window holding `shown` over its whole size.
    Ref<RowUnderneath> showInRow(platform::ui::View& shown) {
        // The size is read before setFrame, so the row matches the view exactly and the view
        // covers the row from its origin.
        const platform::CGSize size = shown.bounds().size;
        auto row = platform::makeRef<RowUnderneath>(CGRect{kRowOrigin, size});
        shown.setFrame({{0, 0}, size});
        row->addSubview(&shown);
        // Added to the overlay's root view, so system touches reach the row and the view.
        screen_.ui_->addSubview(row.get());
        return row;
    }

    // Supplies the toolkit window ui_ and turns finger() and type() calls into system input.
    testsupport::ToolkitOverlay screen_;
};

/// What a touch did, in words: "link <url> [nostackpush]", "press <id> <type> <href>",
/// "depressed <id>", "s=<form value>", "row" (handed on to the row), "href <the element's>".
std::string outcome(const NotificationRecorder& links, const RecordingDelegate& delegate,
                    const CCSkinnedView& shown, const platform::Value::Dictionary& form, bool reachedRow) {
    // Parts are gathered in a fixed order (links, presses, depressed, form value, row, href), so
    // each expected string lists them in that order.
    std::vector<std::string> parts;
    for (const Value& info : links.infos)
        parts.push_back("link " + info["url"].stringValue() +
                        (info["nostackpush"].isNull() ? "" : " nostackpush"));
    for (const std::string& press : delegate.presses) parts.push_back("press " + press);
    if (shown.depressedButton()) parts.push_back("depressed " + *shown.depressedButton());
    // Only the key "s" is reported, which the switch cases use as their formid.
    if (!form["s"].isNull()) parts.push_back("s=" + form["s"].stringValue());
    if (reachedRow) parts.push_back("row");
    // This is read from the view's element after the tap, so it shows whether the view kept or
    // dropped its href, as the last two cases compare.
    if (const Value* href = shown.uiElement().asDictionary().find("href"))
        parts.push_back("href " + href->stringValue());
    std::string joined;
    // The separator goes only between parts; with no parts the result is "", which the
    // button-without-id case expects.
    for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

TEST_F(SkinnedTouchTest, TouchesPostLinksPressTabsToggleSwitchesOrGoOnToTheRow) {
    // The activation list holds "seen", which the last case's "deactivate" value "seen->disc"
    // names; with it, that row ends with no href.
    quillet::CCDataStore::sharedInstance()->setImageActivationList(Value::Array{Value("seen")});
    using D = Value::Dictionary;
    struct Case {
        const char* what;
        Value element;
        CGPoint at;
        const char* expected;
    };
    const Case cases[] = {
        {"a button's string is its link",
         D{{"type", "buttons"}, {"go", "https://h/next.cuid"}},
         {10, 10},
         "link https://h/next.cuid"},
        {"a tab's string is a link without a history entry",
         D{{"type", "tabs"}, {"t2", "quillet://two"}},
         {110, 10},
         "link quillet://two nostackpush"},
        {"a tab without one is pressed and tells the delegate",
         D{{"type", "tabs"}},
         {10, 10},
         "press t1 tab quillet://one, depressed t1"},
        {"a button without an id takes the touch and does nothing", D{{"type", "buttons"}}, {50, 10}, ""},
        {"a switch toggles 11 points left of its frame",
         D{{"type", "form_switch"}, {"formid", "s"}},
         {29, 20},
         "depressed switch, s=1"},
        {"a switch turns off 11 points below its frame",
         D{{"type", "form_switch"}, {"formid", "s"}, {"formdefault", 1}},
         {50, 41},
         "s=0"},
        {"13 points from a switch is the row's",
         D{{"type", "form_switch"}, {"formid", "s"}},
         {27, 20},
         "s=0, row"},
        {"a row without buttons hands the touch on and keeps its link",
         D{{"type", "row"}, {"href", "quillet://x"}},
         {50, 20},
         "row, href quillet://x"},
        {"\"disc\" deactivated removes the row's link",
         D{{"type", "row"}, {"href", "quillet://x"}, {"deactivate", "seen->disc"}},
         {50, 20},
         "row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that "s" shows only what this case's view wrote.
        formModel_.clear();
        RecordingDelegate delegate;
        // Made per case, so each case sees only its own posts; the destructor unregisters it at
        // the end of the pass.
        NotificationRecorder links;
        // The element's type doubles as the skin name, which picks the matching .ctd.
        const std::string skinName = c.element["type"].asString();
        // A switch row is 44 points high: the points just below the switch are still the view's.
        const platform::CGSize size{120, skinName == "form_switch" ? 44.0f : 40.0f};
        const Ref<CCSkinnedView> shown = view(c.element, skinName, {{0, 0}, size});
        shown->setDelegate(&delegate);
        const Ref<RowUnderneath> row = showInRow(*shown);
        tap(c.at);

        EXPECT_EQ(outcome(links, delegate, *shown, formModel_, row->began > 0), c.expected);
        // Each posted link carries the view's bounds as a string, the view's integer handle, and
        // the view as sender.
        for (std::size_t i = 0; i < links.infos.size(); ++i) {
            EXPECT_EQ(links.infos[i]["rect"], Value(platform::NSStringFromCGRect(shown->bounds())));
            EXPECT_EQ(platform::ui::View::viewForHandle(links.infos[i]["view"].integerValue()), shown.get());
            EXPECT_EQ(links.senders[i], shown.get());
        }
        // Detaching the row takes the view out of the window with it, so the next case's row is
        // the only one under its tap.
        row->removeFromSuperview();
        // Cleared because the local delegate dies at the end of this pass.
        shown->setDelegate(nullptr);
    }
}

TEST_F(SkinnedTouchTest, TypedTextFillsTheFormAndARowRemovedWhileEditingEndsIt) {
    formModel_.set("pw", Value("secret"));
    NotificationRecorder appearing(quillet::kKeyboardWillAppearNotification);
    NotificationRecorder disappearing(quillet::kKeyboardWillDisappearNotification);
    Ref<CCSkinnedView> password = view(
        Value(Value::Dictionary{{"type", "form_passwordinput"}, {"formid", "pw"}}), "form_passwordinput");
    // Reported back as "row" 3 and "section" 1 in the keyboard-will-appear notification.
    password->setIndexPath(3, 1);
    const Ref<RowUnderneath> row = showInRow(*password);
    EXPECT_EQ(password->textField()->text(), "") << "a password row starts empty";

    // Inside the text input, which spans x 0 to 100 and y 0 to 30.
    tap({50, 15});
    ASSERT_TRUE(password->textField()->isEditing());
    ASSERT_EQ(appearing.infos.size(), 1u);
    EXPECT_EQ(appearing.infos[0], Value(Value::Dictionary{{"row", 3}, {"section", 1}}));
    screen_.type("abc");
    // The model holds the typed text at once, before editing ends.
    EXPECT_EQ(formModel_["pw"], Value("abc"));

    // Saved before the Ref is dropped, to check afterwards that the handle no longer resolves.
    const std::int64_t handle = password->handle();
    CCSkinnedView* held = password.get();  // by the row alone from here
    password = nullptr;
    // Removing it while editing must end the edit, post one disappear notice, keep the typed
    // value, and free the view along with its handle.
    held->removeFromSuperview();
    EXPECT_EQ(disappearing.infos.size(), 1u) << "removal ends the editing";
    EXPECT_EQ(formModel_["pw"], Value("abc"));
    EXPECT_EQ(platform::ui::View::viewForHandle(handle), nullptr) << "the view did not keep itself";
    EXPECT_EQ(screen_.ui_->firstResponder(), nullptr);
}

TEST_F(SkinnedTouchTest, AReusedTextRowKeepsWhatWasTypedForItsElement) {
    const Value nick(Value::Dictionary{{"type", "form_textinput"}, {"formid", "nick"}});
    // Built with the "nick" element, its skin and the shared form model.
    auto cell = platform::makeRef<quillet::CCSkinnedTableViewCell>(
        nick, skin("form_textinput"), "form_textinput", &formModel_, false, nullptr);
    // Set before showInRow, which sizes the row from the cell's bounds.
    cell->setFrame({{0, 0}, {120, 40}});
    const Ref<RowUnderneath> row = showInRow(*cell);
    tap({50, 15});
    screen_.type("hello");
    platform::ui::TextField* field = cell->skinnedView()->textField();
    ASSERT_TRUE(field);
    // Editing is ended before reuse, so updateWithUIElement does not meet an active edit.
    field->resignFirstResponder();

    // Same element: the existing field and its text must stay.
    cell->updateWithUIElement(nick, &formModel_, false);
    EXPECT_EQ(cell->skinnedView()->textField(), field) << "the field is made once";
    EXPECT_EQ(field->text(), "hello");
    // Preset so that the reused field must take the "city" value from the model, while "nick"
    // keeps what was typed.
    formModel_.set("city", Value("Oslo"));
    cell->updateWithUIElement(Value(Value::Dictionary{{"type", "form_textinput"}, {"formid", "city"}}),
                              &formModel_, false);
    EXPECT_EQ(field->text(), "Oslo") << "reused for another row, it shows that row's text";
    EXPECT_EQ(formModel_["nick"], Value("hello"));
}

}  // namespace
}  // namespace skinnedtest
