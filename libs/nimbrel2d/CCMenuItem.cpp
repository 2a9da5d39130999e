/*
 * Menu items and their variants. CCMenuItem holds the enabled and selected flags and a call-back.
 * The call-back is either a target object with a member-function selector, or a block wrapped in a
 * CCBlock that serves as the target; activate calls it with the item as sender. Each subclass
 * changes how selection, enabling and colour show. The label item zooms its label while selected
 * and recolours it when disabled. The sprite item switches among its normal, selected and disabled
 * images, and the image item builds those images from files. The toggle shows one sub-item as its
 * child and moves to the next one on each activation. Every factory goes through made(), which
 * yields an autoreleased item or nullptr. The font items read a font name and size kept for the
 * whole class, at the moment each item is made.
 */
#include "libs/nimbrel2d/CCMenuItem.h"

#include "libs/nimbrel2d/CCActionScale.h"
#include "libs/nimbrel2d/CCLabelAtlas.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Assert.h"

namespace nimbrel2d {

namespace {

// Tags of the label item's zoom action and of the toggle's shown sub-item.
constexpr int kZoomActionTag = int(0xC0C05002);
// setSelectedIndex removes and adds the shown sub-item under this tag, so no other child of a
// toggle should use it.
constexpr int kCurrentItemTag = int(0xC0C05001);

// A function-local static, shared by every font item. setFontName changes it only for items made
// afterwards, because the name is read when each label is created.
std::string& fontNameSetting() {
    static std::string name = "Marker Felt";
    return name;
}
// Default 32; like the name, it is read only when an item is made.
int fontSizeSetting = 32;

// An autoreleased item of class Item, or nullptr when `init` fails.
template <class Item, class Init>
Item* made(Init init) {
    // The init lambda captures the factory's arguments by reference and runs exactly once, here;
    // its result decides whether the item is autoreleased and returned or nullptr is returned.
    auto* item = new Item;
    return platform::autoreleaseIfInitialised(item, init(item));
}

}  // namespace

// ---- CCMenuItem ----

CCMenuItem* CCMenuItem::itemWithTarget(platform::Object* target, SEL_MenuHandler selector) {
    return made<CCMenuItem>([&](CCMenuItem* item) { return item->initWithTarget(target, selector); });
}

CCMenuItem* CCMenuItem::itemWithBlock(CCBlock::BlockWithSender block) {
    // The block captured by reference is moved into init, which is safe since the lambda runs
    // once.
    return made<CCMenuItem>([&](CCMenuItem* item) { return item->initWithBlock(std::move(block)); });
}

bool CCMenuItem::init() {
    PF_ASSERT(false, "MenuItemInit: Init not supported.");
    return false;
}

bool CCMenuItem::initWithTarget(platform::Object* target, SEL_MenuHandler selector) {
    if (!CCNode::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    // Only a complete pair is stored; with either part missing, neither is.
    if (target && selector) {
        target_ = target;
        selector_ = selector;
    }
    isEnabled_ = true;
    isSelected_ = false;
    return true;
}

bool CCMenuItem::initWithBlock(CCBlock::BlockWithSender block) {
    // block_ keeps the CCBlock alive, since the item then calls it as its target.
    block_ = CCBlock::blockWithBlock(std::move(block));
    return initWithTarget(block_.get(), menu_selector(CCBlock::ccCallbackBlockWithSender));
}

void CCMenuItem::activate() {
    // A disabled item, or one without a stored target, does nothing; otherwise the selector runs
    // on the target with this item as sender.
    if (isEnabled_ && target_) (target_->*selector_)(this);
}

void CCMenuItem::selected() { isSelected_ = true; }
void CCMenuItem::unselected() { isSelected_ = false; }
void CCMenuItem::setIsEnabled(bool enabled) { isEnabled_ = enabled; }

// In the parent's coordinates. Position (50,20), size 100×40 and anchor 0.5 give origin (0,0) and
// size 100×40.
CGRect CCMenuItem::rect() const {
    return CGRectMake(position_.x - contentSize_.width * anchorPoint_.x,
                      position_.y - contentSize_.height * anchorPoint_.y, contentSize_.width,
                      contentSize_.height);
}

// ---- CCMenuItemLabel ----

CCMenuItemLabel* CCMenuItemLabel::itemWithLabel(CCNode* label, platform::Object* target,
                                                SEL_MenuHandler selector) {
    return made<CCMenuItemLabel>(
        [&](CCMenuItemLabel* item) { return item->initWithLabel(label, target, selector); });
}

CCMenuItemLabel* CCMenuItemLabel::itemWithLabel(CCNode* label, CCBlock::BlockWithSender block) {
    return made<CCMenuItemLabel>(
        [&](CCMenuItemLabel* item) { return item->initWithLabel(label, std::move(block)); });
}

bool CCMenuItemLabel::initWithLabel(CCNode* label, platform::Object* target, SEL_MenuHandler selector) {
    if (!initWithTarget(target, selector)) return false;
    setLabel(label);
    return true;
}

bool CCMenuItemLabel::initWithLabel(CCNode* label, CCBlock::BlockWithSender block) {
    if (!initWithBlock(std::move(block))) return false;
    setLabel(label);
    return true;
}

void CCMenuItemLabel::setLabel(CCNode* label) {
    // Setting the same label again is a no-op; otherwise the new label must support both colour
    // and text.
    if (label == label_) return;
    auto* colour = dynamic_cast<CCRGBAProtocol*>(label);
    auto* text = dynamic_cast<CCLabelProtocol*>(label);
    PF_ASSERT(colour && text, "Label must be a CCLabelProtocol and a CCRGBAProtocol");
    // The old label is removed with cleanup before the new one is added.
    if (label_) removeChild(label_, true);
    addChild(label);
    label_ = label;
    labelColour_ = colour;
    labelText_ = text;
    // With its corner at the item's origin, the label fills exactly the item's content box, which
    // copies the label's size on the next line.
    label->setAnchorPoint(CGPointZero);
    setContentSize(label->contentSize());
}

void CCMenuItemLabel::setString(const std::string& string) {
    // New text can change the label's size; the item follows, so that rect(), and with it hit
    // testing, matches the text.
    labelText_->setString(string);
    setContentSize(label_->contentSize());
}

void CCMenuItemLabel::activate() {
    if (!isEnabled()) return;
    // The menu calls unselected, which starts a zoom back, just before activate. Stopping it and
    // restoring originalScale_ here puts the item at rest scale before the call-back runs.
    stopAllActions();
    setScale(originalScale_);
    CCMenuItem::activate();
}

void CCMenuItemLabel::selected() {
    // Disabled items neither zoom nor set the selected flag.
    if (!isEnabled()) return;
    CCMenuItem::selected();
    stopActionByTag(kZoomActionTag);
    // Taken at each selection, so unselected and activate return to the scale from just before
    // this zoom. For example, scale 1 zooms to 1.2 over 0.1 s.
    originalScale_ = scale();
    CCAction* zoom = CCScaleTo::actionWithDuration(0.1f, originalScale_ * 1.2f);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void CCMenuItemLabel::unselected() {
    if (!isEnabled()) return;
    CCMenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    CCAction* zoom = CCScaleTo::actionWithDuration(0.1f, originalScale_);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void CCMenuItemLabel::setIsEnabled(bool enabled) {
    // Runs before the flag changes, so isEnabled() still gives the old state. Disabling saves the
    // label's colour and shows disabledColor_; enabling restores the saved colour. A repeated
    // value changes no colour.
    if (enabled != isEnabled()) {
        if (!enabled) colorBackup_ = labelColour_->color();
        labelColour_->setColor(enabled ? colorBackup_ : disabledColor_);
    }
    CCMenuItem::setIsEnabled(enabled);
}

// Colour and opacity belong to the label; the item stores none of its own.
ccColor3B CCMenuItemLabel::color() const { return labelColour_->color(); }
void CCMenuItemLabel::setColor(ccColor3B color) { labelColour_->setColor(color); }
GLubyte CCMenuItemLabel::opacity() const { return labelColour_->opacity(); }
void CCMenuItemLabel::setOpacity(GLubyte opacity) { labelColour_->setOpacity(opacity); }

// ---- CCMenuItemFont ----

CCMenuItemFont* CCMenuItemFont::itemFromString(const std::string& value) {
    // No target or selector, so activating this item calls nothing.
    return itemFromString(value, nullptr, nullptr);
}

CCMenuItemFont* CCMenuItemFont::itemFromString(const std::string& value, platform::Object* target,
                                               SEL_MenuHandler selector) {
    return made<CCMenuItemFont>(
        [&](CCMenuItemFont* item) { return item->initFromString(value, target, selector); });
}

CCMenuItemFont* CCMenuItemFont::itemFromString(const std::string& value, CCBlock::BlockWithSender block) {
    return made<CCMenuItemFont>(
        [&](CCMenuItemFont* item) { return item->initFromString(value, std::move(block)); });
}

namespace {
// A label of the text in the font name and size set for the class at the moment.
CCLabelTTF* labelInFontSettings(const std::string& value) {
    PF_ASSERT(!value.empty(), "Value length must be greater than 0");
    // The class-wide name and size are read here, so later setFontName or setFontSize calls leave
    // existing items unchanged.
    return CCLabelTTF::labelWithString(value, fontNameSetting(), float(fontSizeSetting));
}
}  // namespace

bool CCMenuItemFont::initFromString(const std::string& value, platform::Object* target,
                                    SEL_MenuHandler selector) {
    CCLabelTTF* label = labelInFontSettings(value);
    // A label that fails to be created makes init fail before initWithLabel runs.
    return label && initWithLabel(label, target, selector);
}

bool CCMenuItemFont::initFromString(const std::string& value, CCBlock::BlockWithSender block) {
    CCLabelTTF* label = labelInFontSettings(value);
    return label && initWithLabel(label, std::move(block));
}

void CCMenuItemFont::setFontName(const std::string& name) { fontNameSetting() = name; }
const std::string& CCMenuItemFont::fontName() { return fontNameSetting(); }
void CCMenuItemFont::setFontSize(int size) { fontSizeSetting = size; }
int CCMenuItemFont::fontSize() { return fontSizeSetting; }

// ---- CCMenuItemAtlasFont ----

CCMenuItemAtlasFont* CCMenuItemAtlasFont::itemFromString(const std::string& value,
                                                         const std::string& charMapFile, int itemWidth,
                                                         int itemHeight, char startCharMap) {
    // No call-back: the item shows and selects, but activating it calls nothing.
    return itemFromString(value, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

CCMenuItemAtlasFont* CCMenuItemAtlasFont::itemFromString(const std::string& value,
                                                         const std::string& charMapFile, int itemWidth,
                                                         int itemHeight, char startCharMap,
                                                         platform::Object* target, SEL_MenuHandler selector) {
    return made<CCMenuItemAtlasFont>([&](CCMenuItemAtlasFont* item) {
        return item->initFromString(value, charMapFile, itemWidth, itemHeight, startCharMap, target,
                                    selector);
    });
}

CCMenuItemAtlasFont* CCMenuItemAtlasFont::itemFromString(const std::string& value,
                                                         const std::string& charMapFile, int itemWidth,
                                                         int itemHeight, char startCharMap,
                                                         CCBlock::BlockWithSender block) {
    return made<CCMenuItemAtlasFont>([&](CCMenuItemAtlasFont* item) {
        return item->initFromString(value, charMapFile, itemWidth, itemHeight, startCharMap,
                                    std::move(block));
    });
}

namespace {
CCLabelAtlas* atlasLabel(const std::string& value, const std::string& charMapFile, int itemWidth,
                         int itemHeight, char startCharMap) {
    // An empty text trips the assertion before any atlas label is built.
    PF_ASSERT(!value.empty(), "value length must be greater than 0");
    return CCLabelAtlas::labelWithString(value, charMapFile, itemWidth, itemHeight, startCharMap);
}
}  // namespace

bool CCMenuItemAtlasFont::initFromString(const std::string& value, const std::string& charMapFile,
                                         int itemWidth, int itemHeight, char startCharMap,
                                         platform::Object* target, SEL_MenuHandler selector) {
    CCLabelAtlas* label = atlasLabel(value, charMapFile, itemWidth, itemHeight, startCharMap);
    // As with the font item, a failed label makes the item's init fail.
    return label && initWithLabel(label, target, selector);
}

bool CCMenuItemAtlasFont::initFromString(const std::string& value, const std::string& charMapFile,
                                         int itemWidth, int itemHeight, char startCharMap,
                                         CCBlock::BlockWithSender block) {
    CCLabelAtlas* label = atlasLabel(value, charMapFile, itemWidth, itemHeight, startCharMap);
    return label && initWithLabel(label, std::move(block));
}

// ---- CCMenuItemSprite ----

CCMenuItemSprite* CCMenuItemSprite::itemFromNormalSprite(CCNode* normal, CCNode* selected) {
    // A null selected image leaves that slot empty; selected() then keeps the normal image shown.
    return itemFromNormalSprite(normal, selected, nullptr, nullptr, nullptr);
}

CCMenuItemSprite* CCMenuItemSprite::itemFromNormalSprite(CCNode* normal, CCNode* selected,
                                                         platform::Object* target, SEL_MenuHandler selector) {
    return itemFromNormalSprite(normal, selected, nullptr, target, selector);
}

CCMenuItemSprite* CCMenuItemSprite::itemFromNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled,
                                                         platform::Object* target, SEL_MenuHandler selector) {
    return made<CCMenuItemSprite>([&](CCMenuItemSprite* item) {
        return item->initFromNormalSprite(normal, selected, disabled, target, selector);
    });
}

CCMenuItemSprite* CCMenuItemSprite::itemFromNormalSprite(CCNode* normal, CCNode* selected,
                                                         CCBlock::BlockWithSender block) {
    return itemFromNormalSprite(normal, selected, nullptr, std::move(block));
}

CCMenuItemSprite* CCMenuItemSprite::itemFromNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled,
                                                         CCBlock::BlockWithSender block) {
    return made<CCMenuItemSprite>([&](CCMenuItemSprite* item) {
        return item->initFromNormalSprite(normal, selected, disabled, std::move(block));
    });
}

bool CCMenuItemSprite::initFromNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled,
                                            platform::Object* target, SEL_MenuHandler selector) {
    // The content size comes from the normal image only; without one, it stays as init left it.
    if (!initWithTarget(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (normalImage_) setContentSize(normalImage_->contentSize());
    return true;
}

bool CCMenuItemSprite::initFromNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled,
                                            CCBlock::BlockWithSender block) {
    if (!initWithBlock(std::move(block))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (normalImage_) setContentSize(normalImage_->contentSize());
    return true;
}

void CCMenuItemSprite::replaceImage(CCNode*& slot, CCNode* image, bool visible) {
    // Also returns when both are null, which is how an absent selected or disabled image leaves an
    // empty slot untouched.
    if (image == slot) return;
    PF_ASSERT(dynamic_cast<CCRGBAProtocol*>(image), "Image must be a CCRGBAProtocol");
    // Anchored at the corner so that the image covers the item's content box; the old image is
    // removed with cleanup before the new one is added.
    image->setAnchorPoint(CGPointZero);
    image->setVisible(visible);
    if (slot) removeChild(slot, true);
    addChild(image);
    slot = image;
}

// Only the normal image starts out visible; the selected and disabled images are hidden until
// show() picks them.
void CCMenuItemSprite::setNormalImage(CCNode* image) { replaceImage(normalImage_, image, true); }
void CCMenuItemSprite::setSelectedImage(CCNode* image) { replaceImage(selectedImage_, image, false); }
void CCMenuItemSprite::setDisabledImage(CCNode* image) { replaceImage(disabledImage_, image, false); }

void CCMenuItemSprite::show(CCNode* image) {
    // Each present image is made visible only if it is the one given, so at most one shows;
    // nullptr hides them all.
    for (CCNode* each : {normalImage_, selectedImage_, disabledImage_}) {
        if (each) each->setVisible(each == image);
    }
}

void CCMenuItemSprite::selected() {
    CCMenuItem::selected();
    // Without a selected image, the normal image stays shown while the finger is down.
    show(selectedImage_ ? selectedImage_ : normalImage_);
}

void CCMenuItemSprite::unselected() {
    CCMenuItem::unselected();
    show(normalImage_);
}

void CCMenuItemSprite::setIsEnabled(bool enabled) {
    CCMenuItem::setIsEnabled(enabled);
    // A disabled item without a disabled image shows the normal image. Enabling always shows the
    // normal image, even while selected.
    show(!enabled && disabledImage_ ? disabledImage_ : normalImage_);
}

std::vector<CCRGBAProtocol*> CCMenuItemSprite::images() const {
    std::vector<CCRGBAProtocol*> present;
    for (CCNode* each : {normalImage_, selectedImage_, disabledImage_}) {
        // replaceImage asserted that every image added supports CCRGBAProtocol, so these casts are
        // expected to succeed.
        if (each) present.push_back(dynamic_cast<CCRGBAProtocol*>(each));
    }
    return present;
}

// Without a normal image the item answers as nothing would: black, transparent.
ccColor3B CCMenuItemSprite::color() const {
    // The getters report the normal image only, while the setters apply to every image present.
    return normalImage_ ? dynamic_cast<CCRGBAProtocol*>(normalImage_)->color() : ccColor3B{0, 0, 0};
}

GLubyte CCMenuItemSprite::opacity() const {
    return normalImage_ ? dynamic_cast<CCRGBAProtocol*>(normalImage_)->opacity() : 0;
}

void CCMenuItemSprite::setColor(ccColor3B color) {
    // Applied to each present image, so switching images keeps a set colour.
    for (CCRGBAProtocol* image : images()) image->setColor(color);
}

void CCMenuItemSprite::setOpacity(GLubyte opacity) {
    for (CCRGBAProtocol* image : images()) image->setOpacity(opacity);
}

// ---- CCMenuItemImage ----

CCMenuItemImage* CCMenuItemImage::itemFromNormalImage(const std::string& normal,
                                                      const std::string& selected) {
    // An empty name stands for no disabled image: spriteOrNothing turns it into nullptr.
    return itemFromNormalImage(normal, selected, "", nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                      platform::Object* target, SEL_MenuHandler selector) {
    return itemFromNormalImage(normal, selected, "", target, selector);
}

CCMenuItemImage* CCMenuItemImage::itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                      const std::string& disabled) {
    return itemFromNormalImage(normal, selected, disabled, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                      const std::string& disabled, platform::Object* target,
                                                      SEL_MenuHandler selector) {
    return made<CCMenuItemImage>([&](CCMenuItemImage* item) {
        return item->initFromNormalImage(normal, selected, disabled, target, selector);
    });
}

CCMenuItemImage* CCMenuItemImage::itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                      CCBlock::BlockWithSender block) {
    return itemFromNormalImage(normal, selected, "", std::move(block));
}

CCMenuItemImage* CCMenuItemImage::itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                      const std::string& disabled,
                                                      CCBlock::BlockWithSender block) {
    return made<CCMenuItemImage>([&](CCMenuItemImage* item) {
        return item->initFromNormalImage(normal, selected, disabled, std::move(block));
    });
}

namespace {
CCSprite* spriteOrNothing(const std::string& file) {
    // An empty name gives nullptr without trying to load a file.
    return file.empty() ? nullptr : CCSprite::spriteWithFile(file);
}
}  // namespace

bool CCMenuItemImage::initFromNormalImage(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, platform::Object* target,
                                          SEL_MenuHandler selector) {
    CCSprite* normalSprite = CCSprite::spriteWithFile(normal);
    // Only the normal image is required: if it fails to load, init fails; selected or disabled
    // images that fail just leave their slots empty.
    return normalSprite && initFromNormalSprite(normalSprite, spriteOrNothing(selected),
                                                spriteOrNothing(disabled), target, selector);
}

bool CCMenuItemImage::initFromNormalImage(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, CCBlock::BlockWithSender block) {
    CCSprite* normalSprite = CCSprite::spriteWithFile(normal);
    return normalSprite && initFromNormalSprite(normalSprite, spriteOrNothing(selected),
                                                spriteOrNothing(disabled), std::move(block));
}

// ---- CCMenuItemToggle ----

CCMenuItemToggle* CCMenuItemToggle::itemWithTarget(platform::Object* target, SEL_MenuHandler selector,
                                                   const std::vector<CCMenuItem*>& items) {
    return made<CCMenuItemToggle>(
        [&](CCMenuItemToggle* toggle) { return toggle->initWithTarget(target, selector, items); });
}

CCMenuItemToggle* CCMenuItemToggle::itemWithBlock(CCBlock::BlockWithSender block,
                                                  const std::vector<CCMenuItem*>& items) {
    return made<CCMenuItemToggle>(
        [&](CCMenuItemToggle* toggle) { return toggle->initWithBlock(std::move(block), items); });
}

bool CCMenuItemToggle::initWithTarget(platform::Object* target, SEL_MenuHandler selector,
                                      const std::vector<CCMenuItem*>& items) {
    // The base init runs first and short-circuits on failure, so the sub-items are only set up on
    // an initialised item.
    return CCMenuItem::initWithTarget(target, selector) && initWithItems(items);
}

bool CCMenuItemToggle::initWithBlock(CCBlock::BlockWithSender block, const std::vector<CCMenuItem*>& items) {
    return CCMenuItem::initWithBlock(std::move(block)) && initWithItems(items);
}

bool CCMenuItemToggle::initWithItems(const std::vector<CCMenuItem*>& items) {
    // Every sub-item is kept here, but only the selected one is a child at any time.
    subItems_.assign(items.begin(), items.end());
    // With no items, setSelectedIndex(0) returns at its bound check, the index keeps this value,
    // and selectedItem() gives nullptr.
    selectedIndex_ = 0xFFFFFFFF;  // so that showing the first counts as a change
    setSelectedIndex(0);
    return true;
}

void CCMenuItemToggle::setSelectedIndex(unsigned index) {
    // An index that is the same as the current one, or out of range, leaves the toggle unchanged.
    if (index == selectedIndex_ || index >= subItems_.size()) return;
    selectedIndex_ = index;
    // Removed without cleanup, so the sub-item keeps its actions and state for when it is shown
    // again.
    removeChildByTag(kCurrentItemTag, false);
    CCMenuItem* item = subItems_[index];
    addChild(item, 0, kCurrentItemTag);
    const CGSize size = item->contentSize();
    setContentSize(size);
    // The toggle takes the sub-item's size. The sub-item is centre-anchored by CCMenuItem's init,
    // so placing it at half that size lays it exactly over the toggle's box.
    item->setPosition(CGPointMake(size.width / 2, size.height / 2));
}

CCMenuItem* CCMenuItemToggle::selectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_].get() : nullptr;
}

void CCMenuItemToggle::activate() {
    // Without sub-items there is nothing to cycle through.
    if (isEnabled() && !subItems_.empty())
        setSelectedIndex((selectedIndex_ + 1) % unsigned(subItems_.size()));
    CCMenuItem::activate();
}

void CCMenuItemToggle::selected() {
    CCMenuItem::selected();
    // Passed on so that the shown sub-item's own selected look appears, such as a label's zoom or
    // a sprite's selected image.
    if (CCMenuItem* item = selectedItem()) item->selected();
}

void CCMenuItemToggle::unselected() {
    CCMenuItem::unselected();
    if (CCMenuItem* item = selectedItem()) item->unselected();
}

void CCMenuItemToggle::setIsEnabled(bool enabled) {
    CCMenuItem::setIsEnabled(enabled);
    // Every sub-item follows, shown or not, so the one shown next already has the right state.
    for (CCMenuItem* item : subItems_) item->setIsEnabled(enabled);
}

void CCMenuItemToggle::setColor(ccColor3B color) {
    // Kept for the getter and passed to each sub-item with CCRGBAProtocol, shown or not.
    color_ = color;
    for (CCMenuItem* item : subItems_) {
        if (auto* colour = dynamic_cast<CCRGBAProtocol*>(item)) colour->setColor(color);
    }
}

void CCMenuItemToggle::setOpacity(GLubyte opacity) {
    // Like setColor: stored, then passed to each sub-item with CCRGBAProtocol.
    opacity_ = opacity;
    for (CCMenuItem* item : subItems_) {
        if (auto* colour = dynamic_cast<CCRGBAProtocol*>(item)) colour->setOpacity(opacity);
    }
}

}  // namespace nimbrel2d
