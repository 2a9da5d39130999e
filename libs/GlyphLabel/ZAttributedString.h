#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "libs/GlyphLabel/GlyphLabelStringDrawing.h"
#include "libs/GlyphLabel/ZAttributeRun.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace platform {
class KeyedUnarchiver;
}

namespace glyphlabel {

/// A stretch of text, or of runs, from `location` for `length` units.
struct ZRange {
    std::size_t location = 0, length = 0;

    std::size_t end() const { return location + length; }
    bool operator==(const ZRange&) const = default;
};

using ZAttributeRuns = std::vector<platform::Ref<ZAttributeRun>>;

/// Options of the enumerations.
enum ZEnumerationOptions : unsigned {
    ZEnumerationForward = 0,
    ZEnumerationReverse = 1u << 1,
    /// Attribute enumeration calls once per run instead of once per stretch of equal values.
    ZAttributedStringEnumerationLongestEffectiveRangeNotRequired = 1u << 20,
};

class ZMutableAttributedString;

/// A text and the attributes of its characters, kept as runs sorted by index: the first at 0, each
/// next one further on and inside the text (an empty text keeps its one run at 0), no two
/// neighbours with equal attributes. Indices and lengths count UTF-16 units.
///
/// Archived under "buffer" (the text) and "attributes" (the runs). Decoding refuses runs that do
/// not start at 0, do not increase, pass the text's end, or whose attributes are not a dictionary.
class ZAttributedString : public platform::Object, public platform::Coding {
public:
    using AttributesBlock = std::function<void(const ZAttributes& attributes, ZRange range, bool& stop)>;
    using AttributeBlock = std::function<void(const ZAttributeValue& value, ZRange range, bool& stop)>;

    explicit ZAttributedString(std::u16string string = {}, const ZAttributes& attributes = {});
    /// The other's text and runs.
    explicit ZAttributedString(const ZAttributedString* attr);

    const std::u16string& string() const { return buffer_; }
    const ZAttributeRuns& attributes() const { return runs_; }
    std::size_t length() const { return buffer_.size(); }

    /// The receiver itself (owned by the caller too): it never changes.
    virtual ZAttributedString* copy() const;
    /// A new mutable string (owned by the caller) with the same text and runs.
    ZMutableAttributedString* mutableCopy() const;

    bool isEqual(const platform::Object* other) const;
    /// Equal texts and equal runs.
    bool isEqualToAttributedString(const ZAttributedString* other) const;

    /// Number of the run holding a character index.
    std::size_t indexOfEffectiveAttributeRunForIndex(std::size_t index) const;

    /// The attributes of the character at `index` and the whole range of its run. Raises
    /// NSRangeException for an index at or past the end.
    ZAttributes attributesAtIndex(std::size_t index, ZRange* effectiveRange = nullptr) const;
    /// The same with the run's range clipped to `rangeLimit`, which must lie inside the text.
    ZAttributes attributesAtIndex(std::size_t index, ZRange* longestEffectiveRange, ZRange rangeLimit) const;
    /// The value of one attribute at `index`, nothing when the character lacks it.
    std::optional<ZAttributeValue> attribute(const std::string& attributeName, std::size_t index,
                                             ZRange* effectiveRange = nullptr) const;
    /// The same, the range reaching over the neighbouring runs with an equal value (or none
    /// alike) inside `rangeLimit`.
    std::optional<ZAttributeValue> attribute(const std::string& attributeName, std::size_t index,
                                             ZRange* longestEffectiveRange, ZRange rangeLimit) const;

    /// A new mutable string of the characters in `range` (autoreleased). Raises NSRangeException
    /// when the range ends past the text.
    ZMutableAttributedString* attributedSubstringFromRange(ZRange range) const;

    /// Calls the block once per run in `range` ((0, 0): the whole text) with the run's range
    /// clipped to it. Walking forwards, the block may change the text: the rest of the walk moves by
    /// the change of length. Setting `stop` ends the walk.
    void enumerateAttributesInRange(ZRange range, unsigned options, const AttributesBlock& block) const;
    /// Calls the block for each stretch of equal values of one attribute (or, with the option, each
    /// run) that has the attribute; the rest as above.
    void enumerateAttribute(const std::string& attributeName, ZRange range, unsigned options,
                            const AttributeBlock& block) const;

    /// Each run as its text in double quotes and its attributes in braces ("name: value, ...").
    std::string description() const override;

    // Measuring and drawing by the text layout, in each run's font, colours and underline.
    // Measuring answers whole numbers (rounded up); drawing answers the laid-out size as it is.

    /// One line without limits: newlines count as spaces.
    platform::CGSize size() const;
    platform::CGSize sizeConstrainedToSize(platform::CGSize size,
                                           LineBreakMode lineBreakMode = LineBreakMode::WordWrap,
                                           unsigned numberOfLines = 0) const;
    /// One line from `point`, cut at the box's edge.
    platform::CGSize drawAtPoint(platform::BitmapContext& context, platform::CGPoint point) const;
    platform::CGSize drawAtPoint(platform::BitmapContext& context, platform::CGPoint point, float width,
                                 LineBreakMode lineBreakMode) const;
    platform::CGSize drawInRect(platform::BitmapContext& context, platform::CGRect rect,
                                LineBreakMode lineBreakMode = LineBreakMode::WordWrap,
                                TextAlignment alignment = TextAlignment::Left,
                                unsigned numberOfLines = 0) const;

    std::string codingClassName() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    /// Takes the decoded text and runs; false when they break the rules of the run array.
    [[nodiscard]] bool initWithCoder(platform::KeyedUnarchiver& decoder);

protected:
    ~ZAttributedString() override = default;

    /// Removes each run equal to its predecessor, from the run before `runs` to the one after it.
    void cleanupAttributesInRange(ZRange runs);

    std::u16string buffer_;
    ZAttributeRuns runs_;

private:
    /// The stretch holding `index`, clipped to `window`.
    using StretchFinder = std::function<ZRange(std::size_t index, ZRange window)>;
    /// Visits a stretch; true stops the walk.
    using StretchVisitor = std::function<bool(ZRange stretch)>;

    ZRange runRangeAt(std::size_t index) const;
    void walk(ZRange range, unsigned options, const StretchFinder& stretchAt,
              const StretchVisitor& visit) const;
};

/// An attributed string that can change; each change keeps the rules of the run array.
class ZMutableAttributedString : public ZAttributedString {
public:
    using ZAttributedString::ZAttributedString;

    /// A new immutable string (owned by the caller) with the same text and runs.
    ZAttributedString* copy() const override;

    /// Every character in `range` gets exactly these attributes.
    void setAttributes(const ZAttributes& attributes, ZRange range);
    /// Every character in `range` gets these attributes in addition to its own.
    void addAttributes(const ZAttributes& attributes, ZRange range);
    void addAttribute(const std::string& name, const ZAttributeValue& value, ZRange range);
    void removeAttribute(const std::string& name, ZRange range);

    /// The characters in `range` become the other's, with its attributes.
    void replaceCharactersInRange(ZRange range, const ZAttributedString& attributedString);
    /// The characters in `range` become `string`, without attributes.
    void replaceCharactersInRange(ZRange range, std::u16string string);
    void insertAttributedString(const ZAttributedString& attributedString, std::size_t index);
    void appendAttributedString(const ZAttributedString& attributedString);
    void deleteCharactersInRange(ZRange range);
    /// Takes the other's text and runs.
    void setAttributedString(const ZAttributedString& attributedString);

    std::string codingClassName() const override;

protected:
    ~ZMutableAttributedString() override = default;

private:
    /// Splits runs so that one starts at `range`'s start and, inside the text, one at its end;
    /// answers the numbers of the runs covering the range. Asserts that the range lies in the text.
    ZRange rangeOfAttributeRunsForRange(ZRange range);
    std::size_t splitRunAt(std::size_t index);
    void changeAttributes(ZRange range, const std::function<void(ZAttributes&)>& change);
    /// Taken by value: the text and runs may be the receiver's own.
    void replace(ZRange range, std::u16string text, ZAttributeRuns runs);
    /// Moves the indices of the runs in `runs` by `offset`.
    void offsetRunsInRange(ZRange runs, std::ptrdiff_t offset);
};

}  // namespace glyphlabel
