#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

namespace quillet {

class CCFetchQueue;
class CCImageBudget;
class CCSkinnedView;

/// Posted (sender: the view) when a button or tab whose element value is a link is touched, with
/// "url", "rect" (the view's bounds), "view" (the view's handle: `ui::View::viewForHandle` gives
/// the view back while it lives) and, for a tab, "nostackpush" 1.
inline constexpr const char* kTableLinkNotification = "tablelink";
/// Posted when a row's text field begins and ends editing, with "row" and "section".
inline constexpr const char* kKeyboardWillAppearNotification = "CC_KeyboardWillAppear";
inline constexpr const char* kKeyboardWillDisappearNotification = "CC_KeyboardWillDisappear";

/// Told of the presses of a skinned view's buttons and tabs that carry no link.
class CCSkinnedViewDelegate {
public:
    virtual ~CCSkinnedViewDelegate() = default;
    /// `themeUrl` is the skin item's "href".
    virtual void skinnedViewButtonPressed(CCSkinnedView& view, const std::string& itemId,
                                          const std::string& itemType,
                                          const std::optional<std::string>& themeUrl) = 0;
    /// A remote image of the view was drawn.
    virtual void dataForRowReady(CCSkinnedView&) {}
    /// Image sources of a button or tab item when the item names none.
    virtual std::optional<std::string> depressedImageForTabOrButton(const platform::Value& /*item*/,
                                                                    const std::string& /*itemId*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> normalImageForTabOrButton(const platform::Value& /*item*/,
                                                                 const std::string& /*itemId*/) {
        return std::nullopt;
    }
};

/// One element of a screen drawn with its skin: the skin's items in order over the bounds, each
/// taking its value from the element entry named by the item's "id". Keeps the form model in step
/// with switches and text inputs, applies the element's "replace", "activate" and "deactivate"
/// tokens, fetches remote images (redrawn when they arrive), totals tab badges and turns touches
/// into links or delegate calls. A skin or element that is not an object draws nothing.
class CCSkinnedView : public platform::ui::View,
                      private platform::ui::TextFieldDelegate,
                      private platform::ui::WebViewDelegate {
public:
    /// `formModel` stays the caller's and must outlive the view (or be nullptr).
    CCSkinnedView(platform::Value element, platform::Value skin, platform::CGRect frame,
                  platform::Value::Dictionary* formModel, bool shouldCache);

    void updateWithUIElement(platform::Value element, platform::Value::Dictionary* formModel,
                             bool shouldCache);

    void syncFormModelAndDefaults();
    void syncFormModelToUI();
    void syncDepressedButtonFromUIElement();
    void syncImageActivationFromUIElement();
    /// Item id to the text of its token, or nullopt when the element replaces nothing.
    std::optional<std::map<std::string, std::string>> replacementDictForUiElement() const;
    /// The form value of this element ("formid"); null without one.
    platform::Value modelData() const;
    void setModelData(platform::Value value);
    /// Lays the stretchy text out: with one, the view takes the background's frame grown by it.
    void updateFrameForContent();
    /// The first item of `skin` whose "id" is `itemId`.
    static const platform::Value* skinItemForId(const std::string& itemId, const platform::Value& skin);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    /// The size of the skin's "background" item.
    platform::CGSize sizeThatFits(platform::CGSize size) const override;
    /// The item's frame, `shift` narrower.
    platform::CGRect popoverRectForSkinItem(const std::string& itemId, float shift) const;

    const platform::Value& uiElement() const { return element_; }
    const std::optional<std::string>& depressedButton() const { return depressedButton_; }
    void setDepressedButton(std::optional<std::string> itemId) { depressedButton_ = std::move(itemId); }
    const std::optional<std::string>& disabledItem() const { return disabledItem_; }
    void setDisabledItem(std::optional<std::string> itemId) { disabledItem_ = std::move(itemId); }
    void setDelegate(CCSkinnedViewDelegate* delegate) { delegate_ = delegate; }
    CCSkinnedViewDelegate* delegate() const { return delegate_; }
    /// Whether elements of the type are switches (their form value is 0 or 1).
    static bool isSwitchElementType(const std::string& type);
    void setBadgesEnabled(bool enabled) { badgesEnabled_ = enabled; }
    void setShouldHighlightOnTouch(bool highlight) { shouldHighlightOnTouch_ = highlight; }
    void setIndexPath(int row, int section) { indexPath_ = {row, section}; }
    std::pair<int, int> indexPath() const { return indexPath_; }
    /// Where remote images are looked up and queued; the shared fetch manager by default.
    void setFetchQueue(CCFetchQueue* queue) { fetchQueue_ = queue; }
    /// What the page this view is a row of lets its remote images take decoded; without one only
    /// the bound of each served image applies.
    void setImageBudget(std::shared_ptr<CCImageBudget> budget) { imageBudget_ = std::move(budget); }

    /// Makes the web view of an embedded video; without one the item's placeholder shows.
    using WebViewFactory = std::function<platform::Ref<platform::ui::WebView>(platform::CGRect frame)>;
    void setWebViewFactory(WebViewFactory factory) { webViewFactory_ = std::move(factory); }
    platform::ui::WebView* webView() const { return webView_; }
    platform::ui::TextField* textField() const { return textField_; }
    platform::ui::Label* stretchyLabel() const { return stretchyLabel_; }
    platform::ui::ActivityIndicatorView* spinner() const { return spinner_; }

    void drawRect(platform::CGRect rect) override;
    void touchesBegan(const platform::ui::TouchSet& touches, platform::ui::Event* event) override;
    /// What a touch beginning at `point` (bounds coordinates) does; whether an item took it.
    bool touchAtPoint(platform::CGPoint point);

protected:
    ~CCSkinnedView() override;

private:
    const platform::Value* elementValue(const std::string& itemId) const;
    std::string elementString(const char* key) const;
    bool isSwitchType() const;
    bool isTextType() const;
    void drawItem(const platform::Value& item, std::size_t index,
                  const std::optional<std::map<std::string, std::string>>& replacements, long* badgeTotal);
    void drawImageItem(const platform::Value& item, const std::string& itemId, std::size_t index);
    void drawRemoteImage(const platform::Value& item, const std::string& source, std::size_t index);
    void drawThemeImage(const platform::Value& item, const std::string& source, bool fill = false);
    void drawButtonItem(const platform::Value& item, const std::string& itemId);
    void drawBadge(const platform::Value& item, const platform::Value& value, long* badgeTotal);
    /// The item's text: its replacement, else the element's string under its id.
    std::string itemText(const platform::Value& item,
                         const std::optional<std::map<std::string, std::string>>& replacements) const;
    /// Makes the label of the stretchy item once, or gives the kept one a new text; the view grows
    /// with the label from the skin's background.
    void setupStretchyLabel(const platform::Value& item, const std::string& text);
    void setupSpinner(const platform::Value& item);
    void setupTextField(const platform::Value& item, bool password);
    /// Sets up the embedded video once; false when it cannot be shown.
    bool setupWebView(const platform::Value& item, const std::string& source);
    bool webViewShouldStartLoad(platform::ui::WebView&, const platform::net::URLRequest&,
                                platform::ui::WebViewNavigationType) override {
        return true;
    }
    void webViewDidStartLoad(platform::ui::WebView&) override {}
    void webViewDidFinishLoad(platform::ui::WebView& webView) override;
    void webViewDidFailLoad(platform::ui::WebView&, const platform::Error&) override {}
    /// Whether a tab value is only a badge count (digits, with badges on) rather than a link.
    bool isBadgeValue(const platform::Value& value) const;
    void pressButton(const platform::Value& item, const std::string& type);
    void postKeyboardNotification(const char* name);

    bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;

    platform::Value element_;
    platform::Value skin_;
    platform::Value::Dictionary* formModel_;
    bool shouldCache_;
    platform::ui::TextField* textField_ = nullptr;
    platform::ui::Label* stretchyLabel_ = nullptr;
    platform::ui::ActivityIndicatorView* spinner_ = nullptr;
    platform::ui::WebView* webView_ = nullptr;
    platform::ui::Button* webViewButton_ = nullptr;
    WebViewFactory webViewFactory_;
    platform::Ref<platform::ui::View> highlightView_;
    std::map<std::string, std::string> activations_;
    std::set<std::string> deactivations_;
    std::set<std::string> observedURLs_;
    CCSkinnedViewDelegate* delegate_ = nullptr;
    CCFetchQueue* fetchQueue_ = nullptr;
    std::shared_ptr<CCImageBudget> imageBudget_;
    std::optional<std::string> depressedButton_;
    std::optional<std::string> disabledItem_;
    std::pair<int, int> indexPath_{0, 0};
    bool highlighted_ = false;
    bool badgesEnabled_ = false;
    bool shouldHighlightOnTouch_ = false;
};

}  // namespace quillet
