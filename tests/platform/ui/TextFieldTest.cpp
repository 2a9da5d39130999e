/*
 * Drives a TextField in the overlay fixture by pushing SDL text and key events to the game window,
 * then checks the field's text and the order of its delegate calls. RecordingDelegate turns each
 * call into a string, so a whole editing session compares as one vector. SDL text input is
 * switched on and off during the run loop, so the tests run it once before reading
 * SDL_IsTextInputActive. The last two tests read snapshot pixels to check secure bullets, the
 * placeholder colour and the caret.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextField.h"
#include "tests/platform/ui/InkFixture.h"
#include "tests/platform/ui/OverlayFixture.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/support/LogCapture.h"

namespace platform::ui {
namespace {

using testsupport::inkBox;
using testsupport::pixelAt;

/// Keeps what it was told and asked; refuses changes that bring a digit; resigns the field on
/// return when told to.
class RecordingDelegate : public TextFieldDelegate {
public:
    // Ranges are byte offsets into the UTF-8 text. A replacement holding any ASCII digit is
    // refused, while a deletion (an empty replacement) always passes.
    bool textFieldShouldChangeCharacters(TextField&, TextRange range,
                                         const std::string& replacement) override {
        calls.push_back("change " + std::to_string(range.location) + "+" + std::to_string(range.length) +
                        " '" + replacement + "'");
        return replacement.find_first_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(TextField& field) override {
        calls.push_back("return");
        if (resignsOnReturn) field.resignFirstResponder();
        return true;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("begin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("end"); }

    std::vector<std::string> calls;
    // The second test sets this false to show that return alone does not end editing.
    bool resignsOnReturn = true;
};

class TextFieldTest : public testsupport::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        field_->setDelegate(&delegate_);
        host_->addSubview(field_);
    }
    void TearDown() override {
        field_->setDelegate(nullptr);  // the delegate goes before the window lets the field go
        OverlayTest::TearDown();
    }

    void type(const char* text) { testsupport::pushTextInput(game_->windowID(), text); }
    void press(SDL_Keycode key) { testsupport::pushKeyDown(game_->windowID(), key); }

    Ref<TextField> field_ = makeRef<TextField>(CGRectMake(100, 100, 300, 30));
    RecordingDelegate delegate_;
};

TEST_F(TextFieldTest, TypedTextFillsTheFieldAsTheDelegateAllows) {
    // Lies inside the field's frame (x 100..400, y 100..130), so the tap makes the field first
    // responder and records "begin".
    tap(150, 115);
    ASSERT_TRUE(field_->isEditing());
    RunLoop::main().runOnce();
    EXPECT_TRUE(SDL_IsTextInputActive());

    type("h\xC3\xA9");
    type("7");
    type("llo");
    for (int i = 0; i < 4; ++i) press(SDLK_BACKSPACE);
    pump();
    EXPECT_EQ("h", field_->text()) << "the refused digit never went in; é went out whole";
    // Traced in bytes: "hé" is three bytes, so both "7" and "llo" land at offset 3. The digit is
    // refused, which leaves "héllo" at six bytes. The backspaces then delete o at 5, l at 4, l at
    // 3, and finally é as one two-byte range at 1.
    EXPECT_EQ(
        (std::vector<std::string>{"begin", "change 0+0 'h\xC3\xA9'", "change 3+0 '7'", "change 3+0 'llo'",
                                  "change 5+1 ''", "change 4+1 ''", "change 3+1 ''", "change 1+2 ''"}),
        delegate_.calls);

    delegate_.calls.clear();
    press(SDLK_RETURN);
    pump();
    EXPECT_EQ("h", field_->text()) << "return is no text";
    // The delegate resigns inside textFieldShouldReturn, so "end" follows "return" at once.
    EXPECT_EQ((std::vector<std::string>{"return", "end"}), delegate_.calls);
    EXPECT_FALSE(field_->isEditing());
    RunLoop::main().runOnce();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(TextFieldTest, ADelegateThatKeepsTheFieldOnReturnKeepsItEditing) {
    delegate_.resignsOnReturn = false;
    ASSERT_TRUE(field_->becomeFirstResponder());
    RunLoop::main().runOnce();  // text input starts on the run loop, as after a tap
    ASSERT_TRUE(SDL_IsTextInputActive());
    type("ok");
    press(SDLK_RETURN);
    pump();
    EXPECT_EQ("ok", field_->text());
    EXPECT_TRUE(field_->isEditing());
    EXPECT_EQ("return", delegate_.calls.back());
}

TEST_F(TextFieldTest, SecureTextShowsABulletForEachCharacter) {
    field_->setText("w\xC3\xA9w");
    const testsupport::InkBox plain = inkBox(*ui_->snapshot());
    field_->setSecureTextEntry(true);
    const Ref<platform::Image> screen = ui_->snapshot();
    const testsupport::InkBox bullets = inkBox(*screen);
    // The text is three code points but five bytes, so three separate dot runs show that bullets
    // follow characters, not bytes.
    EXPECT_EQ(3, testsupport::inkedColumnRuns(*screen, CGRectMake(100, 100, 300, 30)));
    EXPECT_LT(bullets.height(), plain.height() / 2) << "round dots, no letters";
    EXPECT_EQ("w\xC3\xA9w", field_->text());
}

TEST_F(TextFieldTest, ShowsThePlaceholderWhenEmptyAndACaretWhileEditing) {
    field_->setPlaceholder("Name");
    const testsupport::InkBox placeholder = inkBox(*ui_->snapshot());
    ASSERT_FALSE(placeholder.empty());
    const testsupport::RGBA grey =
        pixelAt(*ui_->snapshot(), placeholder.left + 1, int(placeholder.centerY()));
    // Equal red and blue near the left of the placeholder's middle row is taken as grey rather
    // than a tinted text colour.
    EXPECT_EQ(grey.r, grey.b) << "grey";

    ASSERT_TRUE(field_->becomeFirstResponder());
    field_->setText(std::string(60, 'm'));
    const testsupport::InkBox editing = inkBox(*ui_->snapshot());
    // Sixty wide letters overflow the 300-point field, so the text scrolls to keep its end in view
    // and its ink spans the whole field.
    EXPECT_EQ(100, editing.left) << "a long text shows its end";
    EXPECT_EQ(400, editing.right) << "the caret closes the field";
    const testsupport::RGBA caret = pixelAt(*ui_->snapshot(), 399, 115);
    EXPECT_GT(caret.b, caret.r) << "the caret's blue";

    testsupport::LogCapture log;
    // 0xFF never occurs in UTF-8. The insert is dropped with a single log line, and the text is
    // left as it was.
    field_->insertText("\xff");
    EXPECT_EQ(std::string(60, 'm'), field_->text());
    EXPECT_EQ(1u, log.lines().size());
}

}  // namespace
}  // namespace platform::ui
