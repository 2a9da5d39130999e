#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "libs/GlyphLabel/ZFont.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Color.h"

namespace glyphlabel {

/// Attribute names; each name's text is the name itself.
inline constexpr const char* ZFontAttributeName = "ZFontAttributeName";
inline constexpr const char* ZForegroundColorAttributeName = "ZForegroundColorAttributeName";
inline constexpr const char* ZBackgroundColorAttributeName = "ZBackgroundColorAttributeName";
inline constexpr const char* ZUnderlineStyleAttributeName = "ZUnderlineStyleAttributeName";

/// An attribute's value: a font, a colour or a number (the underline style: 0 none, 1 single).
using ZAttributeValue = std::variant<platform::Ref<ZFont>, platform::Color, double>;
using ZAttributes = std::map<std::string, ZAttributeValue>;

/// Fonts compare with ZFont::isEqual, colours and numbers by value.
bool attributeValuesEqual(const ZAttributeValue& a, const ZAttributeValue& b);
/// The same names with equal values.
bool attributesEqual(const ZAttributes& a, const ZAttributes& b);
/// A font by its description, a colour as "RGBA(r, g, b, a)", a number as itself.
std::string describeAttributeValue(const ZAttributeValue& value);

/// The attributes that hold from one character index up to the next run's index.
///
/// Archived under "index" and "attributes": numbers as themselves, colours as dictionaries of their
/// four components. A font has no archived form (it stands for a file the archive cannot name), so
/// archiving a run that holds one fails the archive; decoding refuses any value that is neither, and
/// numbers that are not finite.
class ZAttributeRun : public platform::Object, public platform::Coding {
public:
    explicit ZAttributeRun(std::size_t index = 0, ZAttributes attributes = {})
        : index_(index), attributes_(std::move(attributes)) {}

    static ZAttributeRun* attributeRunWithIndex(std::size_t index, ZAttributes attributes);

    std::size_t index() const { return index_; }
    const ZAttributes& attributes() const { return attributes_; }

    /// A new run (owned by the caller) with the same index and a copy of the attributes.
    ZAttributeRun* copy() const;
    bool isEqual(const platform::Object* other) const;
    /// "<ZAttributeRun: 0x... index=3 attributes={name=value name=value}>".
    std::string description() const override;

    std::string codingClassName() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

protected:
    ~ZAttributeRun() override = default;

private:
    std::size_t index_;
    ZAttributes attributes_;
};

/// The run's value of an attribute, else its default: the platform's system font at 12 points,
/// black, the clear colour, underline 0. Each default is made on its first use and kept, so a run
/// with its own font never needs the system font. Nothing for a name without a default.
const ZAttributeValue* getValueOrDefaultForRun(const ZAttributeRun& run, const std::string& name);

/// A one-run array for a plain text in one font.
std::vector<platform::Ref<ZAttributeRun>> attributeRunForFont(ZFont* font);

}  // namespace glyphlabel
