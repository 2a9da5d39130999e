/*
 * Draws one element through its skin and keeps form state, touches and remote images in step with
 * it. The constructor and updateWithUIElement run the same four sync steps in the same order:
 * defaults into the form model, the model into the switch or text field, the element's pressed
 * button, then image activations. drawRect first lays out the stretchy text and resyncs the model.
 * It then draws each skin item in order through drawItem, skipping disabled and deactivated ids,
 * and sums tab badges into the app icon. Touches go through touchAtPoint to pressButton, which
 * posts a link notification or calls the delegate. Text field callbacks write edits back to the
 * form model.
 */
#include "Quillet/ui/skinned/CCSkinnedView.h"

#include <algorithm>

#include "Quillet/core/queues/CCFetchQueue.h"
#include "Quillet/core/server/CCImageData.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/ui/skinned/CCSkinnedItemRenderer.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/app/Application.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TouchSet.h"

namespace quillet {

using platform::CGRect;
using platform::Ref;
using platform::Value;
namespace ui = platform::ui;

namespace {

// Switch items take touches in their frame grown by this much on every side. For example, a 100x40
// switch answers over 124x64.
constexpr float kSwitchTouchMargin = 12;
// Fetch priority for every remote image; the item's index in the skin goes with it.
constexpr int kImagePriority = 400;

// Element types treated as switches: their form value is 0 or 1 and their pressed state is
// "switch".
const char* const kSwitchTypes[] = {"form_switch", "form_switchwithimage", "form_switchpicturetwoline",
                                    "form_switchpicturetwoline_disc"};
const char* const kTextTypes[] = {"form_textinput", "form_passwordinput"};

// Every separator makes a break and empty parts are kept. "a||b" on "|" gives "a", "", "b". Text
// without the separator, including empty text, gives one part.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

/// The "token->target" entries of an element string; malformed entries are left out.
std::vector<std::pair<std::string, std::string>> tokenEntries(const Value& entries) {
    std::vector<std::pair<std::string, std::string>> result;
    // A non-string or empty entry gives no pairs.
    if (!entries.isString() || entries.asString().empty()) return result;
    for (const std::string& entry : split(entries.asString(), "|")) {
        std::vector<std::string> parts = split(entry, "->");
        // An entry with no "->", or with more than one, is dropped. "t->x->y" splits into three
        // parts and is left out.
        if (parts.size() == 2) result.emplace_back(parts[0], parts[1]);
    }
    return result;
}

std::string stringOf(const Value& value) { return value.isString() ? value.asString() : std::string(); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

const Value::Array& itemsOf(const Value& skin) {
    // The static empty array lets callers hold a reference when the skin has no "items" array.
    static const Value::Array none;
    const Value& items = skin["items"];
    return items.isArray() ? items.asArray() : none;
}

Ref<ui::Image> themeImage(const std::string& source) {
    // An empty source gives null without asking the theme.
    if (source.empty()) return nullptr;
    const Ref<platform::Image> picture = CCTheming::sharedInstance()->getImageFromPath(source);
    return picture ? Ref<ui::Image>(ui::Image::imageWithCGImage(picture.get())) : nullptr;
}

bool isDigits(const std::string& text) {
    // An empty string is not digits, so "" never counts as a badge value.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

CCSkinnedView::CCSkinnedView(Value element, Value skin, CGRect frame, Value::Dictionary* formModel,
                             bool shouldCache)
    : View(frame),
      element_(element.isDictionary() ? std::move(element) : Value(Value::Dictionary{})),
      skin_(skin.isDictionary() ? std::move(skin) : Value()),
      formModel_(formModel),
      shouldCache_(shouldCache) {
    if (!skin_.isDictionary())
        platform::logMessage("[CCSkinnedView] the skin is not an object: nothing is drawn");
    setBackgroundColor(platform::Color::clear());
    // Redraw mode makes a resized view call drawRect again instead of stretching the old drawing.
    setContentMode(ui::ContentMode::Redraw);
    // Defaults go in before the model is pushed to the UI, so a new switch or text field shows its
    // preset.
    syncFormModelAndDefaults();
    syncFormModelToUI();
    syncDepressedButtonFromUIElement();
    syncImageActivationFromUIElement();
}

CCSkinnedView::~CCSkinnedView() {
    // drawRemoteImage observes a notification per image source. Removing those observers here
    // keeps callbacks from reaching this view once it is gone. The web view's delegate is cleared
    // for the same reason.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (webView_) webView_->setDelegate(nullptr);
}

void CCSkinnedView::updateWithUIElement(Value element, Value::Dictionary* formModel, bool shouldCache) {
    element_ = element.isDictionary() ? std::move(element) : Value(Value::Dictionary{});
    // A reused row may get a different form model, and later model reads and writes use the new
    // one.
    formModel_ = formModel;
    shouldCache_ = shouldCache;
    syncFormModelAndDefaults();
    syncFormModelToUI();
    syncDepressedButtonFromUIElement();
    // A reused row shows another element: the old one's activations must not carry over.
    syncImageActivationFromUIElement();
    setNeedsDisplay();
}

const Value* CCSkinnedView::elementValue(const std::string& itemId) const {
    // Null when the element has no entry for the id.
    return element_.asDictionary().find(itemId);
}

std::string CCSkinnedView::elementString(const char* key) const { return stringOf(element_[key]); }

bool CCSkinnedView::isSwitchElementType(const std::string& type) {
    return std::any_of(std::begin(kSwitchTypes), std::end(kSwitchTypes),
                       [&](const char* t) { return type == t; });
}

bool CCSkinnedView::isSwitchType() const { return isSwitchElementType(elementString("type")); }

bool CCSkinnedView::isTextType() const {
    const std::string type = elementString("type");
    return std::any_of(std::begin(kTextTypes), std::end(kTextTypes),
                       [&](const char* t) { return type == t; });
}

Value CCSkinnedView::modelData() const {
    const std::string formId = elementString("formid");
    // Without a "formid" or a form model the result is a null Value.
    if (formId.empty() || !formModel_) return Value();
    return (*formModel_)[formId];
}

void CCSkinnedView::setModelData(Value value) {
    const std::string formId = elementString("formid");
    if (formId.empty() || !formModel_) return;
    formModel_->remove(formId);
    formModel_->set(formId, std::move(value));
}

void CCSkinnedView::syncFormModelAndDefaults() {
    const std::string formId = elementString("formid");
    // Only a missing entry is filled; an existing value is kept. The order of choice is the
    // element's "formdefault", else 0 for a switch, else "" for a text input. Other types get
    // nothing.
    if (formId.empty() || !formModel_ || formModel_->contains(formId)) return;
    if (const Value* preset = element_.asDictionary().find("formdefault")) {
        setModelData(*preset);
    } else if (isSwitchType()) {
        setModelData(Value(0));
    } else if (isTextType()) {
        setModelData(Value(""));
    }
}

void CCSkinnedView::syncFormModelToUI() {
    if (isSwitchType()) {
        // Only a model value of 1 presses the switch. Any other value clears the pressed state.
        depressedButton_ = modelData().intValue() == 1 ? std::optional<std::string>("switch") : std::nullopt;
    } else if (isTextType()) {
        // The text field is made once, and only when the skin has a "textinput" item.
        if (!textField_) {
            if (const Value* item = skinItemForId("textinput", skin_)) {
                const bool password = elementString("type") == "form_passwordinput";
                // A password input's model value is reset to "" before its field is built, so the
                // field starts empty.
                if (password) setModelData(Value(""));
                setupTextField(*item, password);
            }
        }
        const Value value = modelData();
        // This runs on every draw, so the field follows the model. A non-string value leaves the
        // field's text as it is.
        if (textField_ && value.isString()) textField_->setText(value.asString());
    }
}

void CCSkinnedView::syncDepressedButtonFromUIElement() {
    // The pressed state changes only when the element has a string "depressedbutton". Otherwise
    // the value from syncFormModelToUI or from an earlier element stays.
    if (const Value* pressed = element_.asDictionary().find("depressedbutton");
        pressed && pressed->isString())
        depressedButton_ = pressed->asString();
}

void CCSkinnedView::syncImageActivationFromUIElement() {
    // Both sets are cleared first, so a reused row keeps nothing from its previous element.
    activations_.clear();
    deactivations_.clear();
    CCDataStore* store = CCDataStore::sharedInstance();
    for (const auto& [token, target] : tokenEntries(element_["activate"])) {
        if (!store->isImageActivationSetForToken(token)) continue;
        const std::vector<std::string> parts = split(target, "@");
        if (parts.size() == 2) activations_[parts[1]] = parts[0];
    }
    for (const auto& [token, itemId] : tokenEntries(element_["deactivate"]))
        if (store->isImageActivationSetForToken(token)) deactivations_.insert(itemId);
    // Deactivating the "disc" item also strips the element's "href" and "yesnoconfirm" entries.
    if (deactivations_.contains("disc")) {
        element_.asDictionary().remove("href");
        element_.asDictionary().remove("yesnoconfirm");
    }
}

std::optional<std::map<std::string, std::string>> CCSkinnedView::replacementDictForUiElement() const {
    std::map<std::string, std::string> replacements;
    CCDataStore* store = CCDataStore::sharedInstance();
    // Each "replace" entry maps a token to an item id. Tokens for which the store has no text are
    // skipped.
    for (const auto& [token, itemId] : tokenEntries(element_["replace"]))
        if (std::optional<std::string> text = store->textForToken(token)) replacements[itemId] = *text;
    // Returns nullopt rather than an empty map when nothing applies, so itemText falls back to the
    // element.
    if (replacements.empty()) return std::nullopt;
    return replacements;
}

const Value* CCSkinnedView::skinItemForId(const std::string& itemId, const Value& skin) {
    // Items whose "id" is not a string are skipped; the first match wins.
    for (const Value& item : itemsOf(skin))
        if (item["id"].isString() && item["id"].asString() == itemId) return &item;
    return nullptr;
}

void CCSkinnedView::updateFrameForContent() {
    const auto replacements = replacementDictForUiElement();
    // Only "stretchytext" items are handled here, each with its replaced or element text.
    for (const Value& item : itemsOf(skin_))
        if (item["type"] == Value("stretchytext")) setupStretchyLabel(item, itemText(item, replacements));
}

std::string CCSkinnedView::itemText(
    const Value& item, const std::optional<std::map<std::string, std::string>>& replacements) const {
    const std::string itemId = stringOf(item["id"]);
    // A replacement wins over the element value, even when the replacement is empty.
    if (replacements && replacements->contains(itemId)) return replacements->at(itemId);
    const Value* value = elementValue(itemId);
    // A missing or non-string element entry gives "".
    return value ? stringOf(*value) : std::string();
}

void CCSkinnedView::setupStretchyLabel(const Value& item, const std::string& text) {
    const CGRect itemFrame = CCTheming::dimensionsFromItem(item);
    // The label is made on the first call. A later call with the same text returns here and leaves
    // both frames alone.
    if (!stretchyLabel_) {
        Ref<ui::Label> label = CCSkinnedItemRenderer::createLabelForStretchyItem(item, text, itemFrame);
        stretchyLabel_ = label.get();
        addSubview(stretchyLabel_);
    } else if (stretchyLabel_->text() != text) {
        // A reused row keeps its label but shows, and is as tall as, its new element's text.
        stretchyLabel_->setText(text);
        CCSkinnedItemRenderer::fitStretchyLabel(*stretchyLabel_, itemFrame);
    } else {
        return;
    }
    // Without a "background" item the label is laid out but the view's frame does not change.
    const Value* background = skinItemForId("background", skin_);
    if (!background) return;
    const CGRect fitted = stretchyLabel_->frame();
    CGRect frame = CCTheming::dimensionsFromItem(*background);
    // The view grows by however much the label grew past its item frame. For example, a 320x80
    // background, a 20-high item and a label that fits to 50 give a view 110 high.
    frame.size.height += fitted.size.height - itemFrame.size.height;
    setFrame(frame);
    // The label's flexible height would follow the view's change: it keeps the size it fits.
    stretchyLabel_->setFrame(fitted);
}

void CCSkinnedView::setupSpinner(const Value& item) {
    // A view makes at most one spinner; later draws return here.
    if (spinner_) return;
    auto spinner = platform::makeRef<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
    spinner->setFrame(CCTheming::dimensionsFromItem(item));
    spinner->sizeToFit();
    spinner->startAnimating();
    spinner_ = spinner.get();
    addSubview(spinner_);
}

void CCSkinnedView::setupTextField(const Value& item, bool password) {
    auto field = platform::makeRef<ui::TextField>(CCTheming::dimensionsFromItem(item));
    field->setText(password ? "" : stringOf(modelData()));
    field->setFont(platform::UIFont::systemFontOfSize(item["size"].floatValue()));
    if (auto colour = CCSkinnedItemRenderer::colourFromItem(item, "color")) field->setTextColor(*colour);
    field->setSecureTextEntry(password);
    field->setDelegate(this);
    textField_ = field.get();
    addSubview(textField_);
}

bool CCSkinnedView::setupWebView(const Value& item, const std::string& source) {
    // Once built, later draws report success without rebuilding the web view.
    if (webView_) return true;
    // Without a factory the call returns false, and the caller draws the placeholder.
    if (!webViewFactory_) return false;
    const std::string prefix = "quillet-uiwebview://";
    const CGRect frame = CCTheming::dimensionsFromItem(item);
    const auto html =
        CCSkinnedItemRenderer::videoEmbedHTML(source.substr(source.find(prefix) + prefix.size()), frame.size);
    if (!html) return false;
    Ref<ui::WebView> webView = webViewFactory_(frame);
    if (!webView) return false;
    webView_ = webView.get();
    webView_->setDelegate(this);
    addSubview(webView_);
    webView_->loadHTMLString(*html, std::nullopt);
    return true;
}

namespace {
// Searches depth first, in subview order, and returns the first button found at any depth.
ui::Button* firstButtonIn(ui::View& view) {
    for (const auto& subview : view.subviews()) {
        if (auto* button = dynamic_cast<ui::Button*>(subview.get())) return button;
        if (ui::Button* found = firstButtonIn(*subview)) return found;
    }
    return nullptr;
}
}  // namespace

// The button kept here is the one touchAtPoint taps on for multilinetext items.
void CCSkinnedView::webViewDidFinishLoad(ui::WebView& webView) { webViewButton_ = firstButtonIn(webView); }

void CCSkinnedView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    // highlighted_ is recorded even when highlighting is off, so isHighlighted always matches the
    // last call.
    if (!shouldHighlightOnTouch_) return;
    if (highlighted && !highlightView_) {
        // The overlay takes the bounds at the time of highlighting and lays 40% white over the
        // content.
        highlightView_ = platform::makeRef<ui::View>(bounds());
        highlightView_->setBackgroundColor(platform::Color::white());
        highlightView_->setOpaque(false);
        highlightView_->setAlpha(0.4f);
        addSubview(highlightView_.get());
    } else if (!highlighted && highlightView_) {
        highlightView_->removeFromSuperview();
        highlightView_ = nullptr;
    }
}

platform::CGSize CCSkinnedView::sizeThatFits(platform::CGSize) const {
    const Value* background = skinItemForId("background", skin_);
    // Without a "background" item the fitting size is zero.
    return background ? CCTheming::dimensionsFromItem(*background).size : platform::CGSize{0, 0};
}

CGRect CCSkinnedView::popoverRectForSkinItem(const std::string& itemId, float shift) const {
    const Value* item = skinItemForId(itemId, skin_);
    if (!item) return platform::CGRectZero;
    CGRect frame = CCTheming::dimensionsFromItem(*item);
    // Only the width shrinks; the origin and height are the item's own.
    frame.size.width -= shift;
    return frame;
}

void CCSkinnedView::drawRect(CGRect) {
    // Layout and model sync run on every draw, so the frame and text field pick up changes made
    // since the last one.
    updateFrameForContent();
    syncFormModelToUI();
    // Totals the badge counts of the tab items drawn in this pass.
    long badgeTotal = 0;
    if (skin_.isDictionary()) {
        const auto replacements = replacementDictForUiElement();
        const Value::Array& items = itemsOf(skin_);
        for (std::size_t index = 0; index < items.size(); ++index) {
            if (!items[index].isDictionary()) continue;
            const std::string itemId = stringOf(items[index]["id"]);
            // Disabled and deactivated items are neither drawn nor counted for badges.
            if ((disabledItem_ && itemId == *disabledItem_) || deactivations_.contains(itemId)) continue;
            drawItem(items[index], index, replacements, &badgeTotal);
        }
    }
    // Each draw sets the icon badge to this view's total, 0 included, whenever badges are on and
    // the session does not suppress them.
    if (badgesEnabled_ && !CCAbstractServerData::sessionLink()->isIconBadgeSuppressed())
        platform::Application::sharedApplication().setApplicationIconBadgeNumber(badgeTotal);
}

void CCSkinnedView::drawItem(const Value& item, std::size_t index,
                             const std::optional<std::map<std::string, std::string>>& replacements,
                             long* badgeTotal) {
    const std::string type = stringOf(item["type"]);
    const std::string itemId = stringOf(item["id"]);
    const Value* value = elementValue(itemId);
    const auto textOf = [&] { return itemText(item, replacements); };
    if (type == "image") {
        drawImageItem(item, itemId, index);
    } else if (type == "onlinestatus") {
        // Any reachability status other than 0 counts as online.
        const bool online = CCAbstractServerData::sessionLink()->reachabilityStatus() != 0;
        drawThemeImage(item, stringOf(item[online ? "onlineimage" : "offlineimage"]));
    } else if (type == "onelinetext") {
        CCSkinnedItemRenderer::renderOneLineTextItem(item, textOf(), bounds());
    } else if (type == "multilinetext") {
        CCSkinnedItemRenderer::renderMultiLineTextItem(item, textOf(), bounds());
    } else if (type == "stretchytext") {
        setupStretchyLabel(item, textOf());
    } else if (type == "spinner") {
        setupSpinner(item);
    } else if (type == "button" || type == "tab") {
        drawButtonItem(item, itemId);
    } else if (type == "switch") {
        // A switch draws its pressed image only while it is the pressed item; unpressed, it draws
        // nothing.
        if (depressedButton_ == itemId) drawThemeImage(item, stringOf(item["depressedimage"]));
    }
    // A tab's badge needs an element value under its id and is drawn after the tab's image.
    if (badgesEnabled_ && type == "tab" && value) drawBadge(item, *value, badgeTotal);
}

void CCSkinnedView::drawImageItem(const Value& item, const std::string& itemId, std::size_t index) {
    const Value* value = elementValue(itemId);
    std::string source = value ? stringOf(*value) : std::string();
    // An activation replaces the element's source only when it is at least two characters long.
    if (auto activation = activations_.find(itemId);
        activation != activations_.end() && activation->second.size() >= 2)
        source = activation->second;
    const std::string placeholder = stringOf(item["themesrc"]);
    // Sources are tried in this order: empty uses the placeholder (filled for "background"), then
    // theme paths, embedded video, contact images, and anything else as a remote URL.
    if (source.empty()) {
        drawThemeImage(item, placeholder, itemId == "background");
    } else if (contains(source, "theme://")) {
        drawThemeImage(item, source);
    } else if (contains(source, "quillet-uiwebview://")) {
        // A placeholder is used only when it is longer than one character.
        if (!setupWebView(item, source) && placeholder.size() > 1) drawThemeImage(item, placeholder);
    } else if (contains(source, "quillet-contactimage://")) {
        // No contact photos here: the placeholder stands in.
        if (placeholder.size() > 1) drawThemeImage(item, placeholder);
    } else {
        drawRemoteImage(item, source, index);
    }
}

void CCSkinnedView::drawRemoteImage(const Value& item, const std::string& source, std::size_t index) {
    // "blank" draws nothing, not even the placeholder.
    if (source == "blank") return;
    const std::optional<platform::net::URL> url = platform::net::URL::parse(source);
    if (!url) {
        platform::logMessage("[CCSkinnedView] image source '%s' is not a URL", source.c_str());
        return;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observer is removed before it is added, so repeated draws leave one observer per source.
    // A notification named by the source redraws the view.
    center.removeObserver(this, source, nullptr);
    center.addObserver(this, source, nullptr, [this](const platform::Notification&) { setNeedsDisplay(); });
    CCFetchQueue& fetches = fetchQueueOrShared(fetchQueue_);
    CCAbstractServerData* held = fetches.serverDataForURL(*url);
    // Only fetched image data that yields a picture within the budget is drawn. Then the delegate
    // hears that the row's data is ready.
    if (auto* image = dynamic_cast<CCImageData*>(held)) {
        if (platform::Image* picture = image->imageDataAsUIImage(imageBudget_.get())) {
            CCSkinnedItemRenderer::renderImageItem(item, *ui::Image::imageWithCGImage(picture), bounds());
            if (delegate_) delegate_->dataForRowReady(*this);
            return;
        }
    }
    // A new fetch is queued only when the queue holds nothing for the URL, so pending data is not
    // queued twice. Meanwhile the placeholder shows.
    if (!held) {
        auto fetch = Ref<CCImageData>::adopt(new CCImageData);
        fetch->initWithURL(url);
        fetch->_placeInPermanentCache = shouldCache_;
        fetches.queueServerData(fetch.get(), kImagePriority, static_cast<int>(index));
    }
    const std::string placeholder = stringOf(item["themesrc"]);
    if (placeholder.size() > 1) drawThemeImage(item, placeholder);
}

void CCSkinnedView::drawThemeImage(const Value& item, const std::string& source, bool fill) {
    if (Ref<ui::Image> image = themeImage(source))
        CCSkinnedItemRenderer::renderImageItem(item, *image, bounds(), fill);
}

void CCSkinnedView::drawButtonItem(const Value& item, const std::string& itemId) {
    // The item's own image names win; the delegate is asked only when the item has no string for
    // them.
    std::optional<std::string> pressed =
        item["depressedimage"].isString()
            ? std::optional(item["depressedimage"].asString())
            : (delegate_ ? delegate_->depressedImageForTabOrButton(item, itemId) : std::nullopt);
    std::optional<std::string> normal =
        item["image"].isString()
            ? std::optional(item["image"].asString())
            : (delegate_ ? delegate_->normalImageForTabOrButton(item, itemId) : std::nullopt);
    Ref<ui::Image> normalImage = themeImage(normal.value_or(""));
    if (pressed && depressedButton_ == itemId) {
        Ref<ui::Image> pressedImage = themeImage(*pressed);
        // A missing pressed image falls back to the normal one.
        if (!pressedImage) pressedImage = normalImage;
        if (pressedImage) CCSkinnedItemRenderer::renderImageItem(item, *pressedImage, bounds());
    } else if (normalImage) {
        CCSkinnedItemRenderer::renderImageItem(item, *normalImage, bounds());
    }
}

// Always false while badges are off.
bool CCSkinnedView::isBadgeValue(const Value& value) const {
    return badgesEnabled_ && value.isString() && isDigits(value.asString());
}

void CCSkinnedView::drawBadge(const Value& item, const Value& value, long* badgeTotal) {
    std::string text;
    long count = 0;
    if (value.isString()) {
        text = value.asString();
        // A string value is shown as it stands and counted through intValue.
        count = value.intValue();
    } else if (value.isNumber()) {
        count = value.intValue();
        text = std::to_string(count);
    } else {
        return;
    }
    *badgeTotal += count;
    CCSkinnedItemRenderer::renderBadgeForButton(item, text);
}

void CCSkinnedView::touchesBegan(const ui::TouchSet& touches, ui::Event* event) {
    bool handled = false;
    // Every touch is tested, even after one was taken. The base class sees the touches only when
    // none was taken.
    for (const auto& touch : touches) handled = touchAtPoint(touch->locationInView(this)) || handled;
    if (!handled) View::touchesBegan(touches, event);
}

bool CCSkinnedView::touchAtPoint(platform::CGPoint point) {
    // Items are tested in skin order and the first that takes the point wins.
    for (const Value& item : itemsOf(skin_)) {
        if (!item.isDictionary()) continue;
        const std::string type = stringOf(item["type"]);
        const CGRect frame = CCTheming::dimensionsFromItem(item);
        if ((type == "button" || type == "tab") && platform::CGRectContainsPoint(frame, point)) {
            pressButton(item, type);
            return true;
        }
        if (type == "switch" &&
            platform::CGRectContainsPoint(
                platform::CGRectInset(frame, -kSwitchTouchMargin, -kSwitchTouchMargin), point)) {
            // Switch touches toggle. Any pressed state clears and writes 0; otherwise the item
            // becomes pressed and writes 1.
            if (depressedButton_) {
                depressedButton_.reset();
                setModelData(Value(0));
            } else {
                depressedButton_ = stringOf(item["id"]);
                setModelData(Value(1));
            }
            setNeedsDisplay();
            return true;
        }
        // This branch does not test the point. Once the web view has a button, the first
        // multilinetext item reached takes the touch and taps that button.
        if (type == "multilinetext" && webViewButton_) {
            webViewButton_->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
            return true;
        }
    }
    return false;
}

void CCSkinnedView::pressButton(const Value& item, const std::string& type) {
    if (!item["id"].isString()) return;
    const std::string itemId = item["id"].asString();
    const Value* value = elementValue(itemId);
    // A string element value makes the press a link, except on a tab whose value is a badge count.
    if (value && value->isString() && !(type == "tab" && isBadgeValue(*value))) {
        Value::Dictionary info{
            {"url", value->asString()}, {"rect", platform::NSStringFromCGRect(bounds())}, {"view", handle()}};
        if (type == "tab") info.set("nostackpush", Value(1));
        platform::NotificationCenter::defaultCenter().postNotification(kTableLinkNotification, this,
                                                                       Value(info));
        return;
    }
    // Only tabs become pressed here; a button without a link just goes to the delegate.
    if (type == "tab") {
        depressedButton_ = itemId;
        setNeedsDisplay();
    }
    const std::optional<std::string> href =
        item["href"].isString() ? std::optional(item["href"].asString()) : std::nullopt;
    if (delegate_) delegate_->skinnedViewButtonPressed(*this, itemId, type, href);
}

void CCSkinnedView::postKeyboardNotification(const char* name) {
    // The row and section come from setIndexPath.
    platform::NotificationCenter::defaultCenter().postNotification(
        name, this, Value(Value::Dictionary{{"row", indexPath_.first}, {"section", indexPath_.second}}));
}

bool CCSkinnedView::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                    const std::string& replacement) {
    std::string text = field.text();
    // The length is clamped to the text. For example, "abc" with range {1,5} and "X" becomes "aX".
    // A range starting past the end is ignored, and the model gets the current text.
    if (range.location <= text.size())
        text.replace(range.location, std::min(range.length, text.size() - range.location), replacement);
    setModelData(Value(text));
    // Every edit is allowed once the model has the new text.
    return true;
}

bool CCSkinnedView::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void CCSkinnedView::textFieldDidBeginEditing(ui::TextField&) {
    postKeyboardNotification(kKeyboardWillAppearNotification);
}

void CCSkinnedView::textFieldDidEndEditing(ui::TextField& field) {
    postKeyboardNotification(kKeyboardWillDisappearNotification);
    // The model takes the field's final text after the notification is posted.
    setModelData(Value(field.text()));
}

}  // namespace quillet
