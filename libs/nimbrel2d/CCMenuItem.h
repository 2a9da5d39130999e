#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCBlockSupport.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCRGBAProtocol.h"
#include "libs/nimbrel2d/CCSelectors.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

class CCLabelProtocol;

/// A button of a menu: calls back when the menu activates it. The call-back is a target (not
/// retained: its owner keeps it alive) and a selector given the item, or a block given the item.
class CCMenuItem : public CCNode {
public:
    PF_NO_FACTORY(CCMenuItem, node);
    static CCMenuItem* itemWithTarget(platform::Object* target, SEL_MenuHandler selector);
    static CCMenuItem* itemWithBlock(CCBlock::BlockWithSender block);

    /// Refused: an item needs its call-back ("MenuItemInit: Init not supported.").
    [[nodiscard]] bool init() override;
    /// Without target or selector the item calls nothing back.
    [[nodiscard]] bool initWithTarget(platform::Object* target, SEL_MenuHandler selector);
    [[nodiscard]] bool initWithBlock(CCBlock::BlockWithSender block);

    /// Calls back when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setIsEnabled(bool enabled);
    bool isEnabled() const { return isEnabled_; }
    bool isSelected() const { return isSelected_; }
    /// The item's box in its parent's space, in points.
    CGRect rect() const;

protected:
    ~CCMenuItem() override = default;

private:
    platform::Object* target_ = nullptr;
    SEL_MenuHandler selector_ = nullptr;
    platform::Ref<CCBlock> block_;
    bool isEnabled_ = false;
    bool isSelected_ = false;
};

/// An item showing a label (any node that is a CCLabelProtocol and a CCRGBAProtocol), zooming to
/// 1.2 times its scale while pressed and greyed while disabled.
class CCMenuItemLabel : public CCMenuItem, public CCRGBAProtocol {
public:
    PF_NO_FACTORY(CCMenuItemLabel, node);
    static CCMenuItemLabel* itemWithLabel(CCNode* label, platform::Object* target, SEL_MenuHandler selector);
    static CCMenuItemLabel* itemWithLabel(CCNode* label, CCBlock::BlockWithSender block);
    [[nodiscard]] bool initWithLabel(CCNode* label, platform::Object* target, SEL_MenuHandler selector);
    [[nodiscard]] bool initWithLabel(CCNode* label, CCBlock::BlockWithSender block);

    CCNode* label() const { return label_; }
    /// The label becomes the item's child, anchored at its corner; the item takes its size.
    void setLabel(CCNode* label);
    /// Changes the label's text; the item takes its new size.
    void setString(const std::string& string);
    ccColor3B disabledColor() const { return disabledColor_; }
    void setDisabledColor(ccColor3B color) { disabledColor_ = color; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setIsEnabled(bool enabled) override;

    ccColor3B color() const override;
    void setColor(ccColor3B color) override;
    GLubyte opacity() const override;
    void setOpacity(GLubyte opacity) override;

protected:
    ~CCMenuItemLabel() override = default;

private:
    CCNode* label_ = nullptr;  // a child
    CCRGBAProtocol* labelColour_ = nullptr;
    CCLabelProtocol* labelText_ = nullptr;
    ccColor3B colorBackup_ = ccWHITE;
    ccColor3B disabledColor_ = {126, 126, 126};
    float originalScale_ = 1;
};

/// A label item on a TrueType label in the class-wide font and size.
class CCMenuItemFont : public CCMenuItemLabel {
public:
    PF_NO_FACTORY(CCMenuItemFont, node);
    static CCMenuItemFont* itemFromString(const std::string& value);
    static CCMenuItemFont* itemFromString(const std::string& value, platform::Object* target,
                                          SEL_MenuHandler selector);
    static CCMenuItemFont* itemFromString(const std::string& value, CCBlock::BlockWithSender block);
    /// The text must not be empty ("Value length must be greater than 0").
    [[nodiscard]] bool initFromString(const std::string& value, platform::Object* target,
                                      SEL_MenuHandler selector);
    [[nodiscard]] bool initFromString(const std::string& value, CCBlock::BlockWithSender block);

    /// For items made afterwards: "Marker Felt" and 32 points at first.
    static void setFontName(const std::string& name);
    static const std::string& fontName();
    static void setFontSize(int size);
    static int fontSize();

protected:
    ~CCMenuItemFont() override = default;
};

/// A label item on a character-map label.
class CCMenuItemAtlasFont : public CCMenuItemLabel {
public:
    PF_NO_FACTORY(CCMenuItemAtlasFont, node);
    static CCMenuItemAtlasFont* itemFromString(const std::string& value, const std::string& charMapFile,
                                               int itemWidth, int itemHeight, char startCharMap);
    static CCMenuItemAtlasFont* itemFromString(const std::string& value, const std::string& charMapFile,
                                               int itemWidth, int itemHeight, char startCharMap,
                                               platform::Object* target, SEL_MenuHandler selector);
    static CCMenuItemAtlasFont* itemFromString(const std::string& value, const std::string& charMapFile,
                                               int itemWidth, int itemHeight, char startCharMap,
                                               CCBlock::BlockWithSender block);
    /// The text must not be empty ("value length must be greater than 0"); false when the
    /// character map cannot be loaded.
    [[nodiscard]] bool initFromString(const std::string& value, const std::string& charMapFile, int itemWidth,
                                      int itemHeight, char startCharMap, platform::Object* target,
                                      SEL_MenuHandler selector);
    [[nodiscard]] bool initFromString(const std::string& value, const std::string& charMapFile, int itemWidth,
                                      int itemHeight, char startCharMap, CCBlock::BlockWithSender block);

protected:
    ~CCMenuItemAtlasFont() override = default;
};

/// An item showing one of three images (nodes that are CCRGBAProtocols): normal, selected while
/// pressed, disabled while disabled. Any but the normal one may be missing.
class CCMenuItemSprite : public CCMenuItem, public CCRGBAProtocol {
public:
    PF_NO_FACTORY(CCMenuItemSprite, node);
    static CCMenuItemSprite* itemFromNormalSprite(CCNode* normal, CCNode* selected);
    static CCMenuItemSprite* itemFromNormalSprite(CCNode* normal, CCNode* selected, platform::Object* target,
                                                  SEL_MenuHandler selector);
    static CCMenuItemSprite* itemFromNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled,
                                                  platform::Object* target, SEL_MenuHandler selector);
    static CCMenuItemSprite* itemFromNormalSprite(CCNode* normal, CCNode* selected,
                                                  CCBlock::BlockWithSender block);
    static CCMenuItemSprite* itemFromNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled,
                                                  CCBlock::BlockWithSender block);
    /// The item takes the normal image's size.
    [[nodiscard]] bool initFromNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled,
                                            platform::Object* target, SEL_MenuHandler selector);
    [[nodiscard]] bool initFromNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled,
                                            CCBlock::BlockWithSender block);

    CCNode* normalImage() const { return normalImage_; }
    CCNode* selectedImage() const { return selectedImage_; }
    CCNode* disabledImage() const { return disabledImage_; }
    /// Each replaces its image (a child, anchored at its corner) by another; the size stays.
    void setNormalImage(CCNode* image);
    void setSelectedImage(CCNode* image);
    void setDisabledImage(CCNode* image);

    void selected() override;
    void unselected() override;
    void setIsEnabled(bool enabled) override;

    /// Those of the normal image; setting reaches every image.
    ccColor3B color() const override;
    void setColor(ccColor3B color) override;
    GLubyte opacity() const override;
    void setOpacity(GLubyte opacity) override;

protected:
    ~CCMenuItemSprite() override = default;

private:
    /// Puts `image` in `slot`'s place among the children, shown or hidden.
    void replaceImage(CCNode*& slot, CCNode* image, bool visible);
    /// Shows exactly the image given (nullptr: none).
    void show(CCNode* image);
    /// The images there are.
    std::vector<CCRGBAProtocol*> images() const;

    CCNode* normalImage_ = nullptr;  // children
    CCNode* selectedImage_ = nullptr;
    CCNode* disabledImage_ = nullptr;
};

/// A sprite item whose images are sprites of image files.
class CCMenuItemImage : public CCMenuItemSprite {
public:
    PF_NO_FACTORY(CCMenuItemImage, node);
    static CCMenuItemImage* itemFromNormalImage(const std::string& normal, const std::string& selected);
    static CCMenuItemImage* itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                platform::Object* target, SEL_MenuHandler selector);
    static CCMenuItemImage* itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                const std::string& disabled);
    static CCMenuItemImage* itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                const std::string& disabled, platform::Object* target,
                                                SEL_MenuHandler selector);
    static CCMenuItemImage* itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                CCBlock::BlockWithSender block);
    static CCMenuItemImage* itemFromNormalImage(const std::string& normal, const std::string& selected,
                                                const std::string& disabled, CCBlock::BlockWithSender block);
    /// Empty names for the selected and disabled images leave them out; false when the normal image
    /// cannot be loaded.
    [[nodiscard]] bool initFromNormalImage(const std::string& normal, const std::string& selected,
                                           const std::string& disabled, platform::Object* target,
                                           SEL_MenuHandler selector);
    [[nodiscard]] bool initFromNormalImage(const std::string& normal, const std::string& selected,
                                           const std::string& disabled, CCBlock::BlockWithSender block);

protected:
    ~CCMenuItemImage() override = default;
};

/// An item cycling through sub-items: each activation shows the next one, then calls back.
class CCMenuItemToggle : public CCMenuItem, public CCRGBAProtocol {
public:
    PF_NO_FACTORY(CCMenuItemToggle, node);
    static CCMenuItemToggle* itemWithTarget(platform::Object* target, SEL_MenuHandler selector,
                                            const std::vector<CCMenuItem*>& items);
    static CCMenuItemToggle* itemWithBlock(CCBlock::BlockWithSender block,
                                           const std::vector<CCMenuItem*>& items);
    [[nodiscard]] bool initWithTarget(platform::Object* target, SEL_MenuHandler selector,
                                      const std::vector<CCMenuItem*>& items);
    [[nodiscard]] bool initWithBlock(CCBlock::BlockWithSender block, const std::vector<CCMenuItem*>& items);

    unsigned selectedIndex() const { return selectedIndex_; }
    /// Shows sub-item `index` and takes its size; an index past the sub-items changes nothing.
    void setSelectedIndex(unsigned index);
    /// The sub-item shown, or nullptr.
    CCMenuItem* selectedItem() const;
    const std::vector<platform::Ref<CCMenuItem>>& subItems() const { return subItems_; }
    void setSubItems(std::vector<platform::Ref<CCMenuItem>> items) { subItems_ = std::move(items); }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setIsEnabled(bool enabled) override;

    ccColor3B color() const override { return color_; }
    void setColor(ccColor3B color) override;
    GLubyte opacity() const override { return opacity_; }
    void setOpacity(GLubyte opacity) override;

protected:
    ~CCMenuItemToggle() override = default;

private:
    bool initWithItems(const std::vector<CCMenuItem*>& items);

    unsigned selectedIndex_ = 0xFFFFFFFF;
    std::vector<platform::Ref<CCMenuItem>> subItems_;
    GLubyte opacity_ = 255;
    ccColor3B color_ = ccWHITE;
};

}  // namespace nimbrel2d
